// The message scanner: finds the taglines that the lines of messages carry.
//
// A tagline line begins with "... " (three full stops and a blank), at the
// start of the line or behind a quote prefix: quote marks ">" with blanks
// around them, each mark with at most three letters before it (the initials
// of quoted mail, " AB> "). What is taken is the text after "... ", without
// the blanks and tabs at its end, kept to the tagline's 160 bytes (cut at a
// whole character in UTF-8). Lines that leave nothing, and either program's
// credit line, are not taken.
//
// A message's lines end as a text file's do (text_file.h); a message in
// which no CR or LF occurs but 0xE3 does (and which is not UTF-8, where 0xE3
// begins characters), and a QWK packet, have lines that end with 0xE3
// (packet_scan.h). Each tagline is taken to be in the
// character set its own bytes show (text_charset.h), one of a message of
// 0xE3 lines in code page 437.
#pragma once

#include <cstddef>
#include <string_view>

#include "collect/candidates.h"

/// The tagline that a message line carries; empty when it carries none.
/// The result is a part of `line`. A line of code page 437 is cut at the
/// byte.
std::string_view TaglineOfMessageLine(std::string_view line, bool codePage437 = false);

/// Reads the message (an existing regular file; "" is standard input) line
/// by line and adds every tagline it carries to the candidates. Each line is
/// judged whole (one of 128 KiB or more by its first 128 KiB). Returns true
/// when the message held bytes but no line end at all, and no tagline. A
/// failure to read ends the run with the runtime error line.
bool ScanMessage(std::string_view name, Candidates& candidates);
