#pragma once

#include <cstdint>
#include <string_view>

/// The number of lines of an existing text file, under the line rules of
/// the text files; a count beyond 2 147 483 647 stops there. An empty name
/// names no file (standard input is never counted). Any failure ends the run
/// with the runtime error line.
std::int32_t CountLines(std::string_view fileName);
