#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The source followed by copies of `fill` up to `length` bytes; a longer
/// source is cut to its first `length` bytes.
std::string PadRight(std::string_view source, std::uint8_t length, char fill);

/// Width of the column in which the compiler and the update show entry names.
inline constexpr std::uint8_t kNameColumn = 33;
