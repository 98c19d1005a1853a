// The text configuration compiler (/C).
//
// A text configuration gives three value lines per tagline set: its name,
// its tagline file, and the number of taglines to draw from. Lines that begin
// with ";" are comments; blank lines directly after comments go with them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/text_file.h"

/// Compiles the text configuration named by argument position + 1 into the
/// compiled configuration named by argument position + 2, and ends the run.
[[noreturn]] void CompileConfig(std::size_t position);

/// Fills EntryTable from the text configuration, or ends the run.
void ParseTextConfig(std::string_view path);

/// The next value line, at most 255 bytes: comment lines, and blank lines
/// that follow them, are passed over, unless one is the file's last line.
std::string ReadConfigLine(TextFile& file);
