// Scanning for the bytes that end a line or the data of a text file.
#pragma once

#include <cstddef>

inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kEndOfFileMark = 26;  // Ctrl-Z

/// The index of the first CR, LF or Ctrl-Z in [p, p + n), or n when there is
/// none.
std::size_t FindLineByte(const unsigned char* p, std::size_t n);
