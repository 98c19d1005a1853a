// The message scanner: finds the taglines that the lines of messages carry.
//
// A tagline line begins with "... " (three full stops and a blank), at the
// start of the line or behind a quote prefix: quote marks ">" with blanks
// around them, each mark with at most three letters before it (the initials
// of quoted mail, " AB> "). What is taken is the text after "... ", without
// the blanks and tabs at its end, kept to the tagline's 160 bytes (cut at a
// whole character in UTF-8). Lines that leave nothing, and either program's
// credit line, are not taken.
#pragma once

#include <cstddef>
#include <string_view>

#include "collect/candidates.h"

/// The tagline that a message line carries; empty when it carries none.
/// The result is a part of `line`.
std::string_view TaglineOfMessageLine(std::string_view line);

/// Reads the message (an existing regular file; "" is standard input) line
/// by line and adds every tagline it carries to the candidates. Each line is
/// judged whole (one of 128 KiB or more by its first 128 KiB). A failure to
/// read ends the run with the runtime error line.
void ScanMessage(std::string_view name, Candidates& candidates);
