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

/// Bytes of a message line that are read: enough to judge whether a long
/// tagline is UTF-8 as a whole before it is cut. A longer line is judged by
/// what is read of it.
inline constexpr std::size_t kMessageLineCapacity = 4096 + 1;

/// The tagline that a message line carries; empty when it carries none.
/// The result is a part of `line`.
std::string_view TaglineOfMessageLine(std::string_view line);

/// Reads the message (an existing regular file; "" is standard input) line
/// by line and adds every tagline it carries to the candidates. A failure to
/// read ends the run with the runtime error line.
void ScanMessage(std::string_view name, Candidates& candidates);
