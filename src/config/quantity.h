#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct QuantityConversion {
  bool Converted = false;
  std::int32_t Value = 0;
  std::size_t FailPosition = 0;  // from 1, when not converted
};

/// Reads a quantity line: an optional "+" or "-", then one or more decimal
/// digits, nothing else, within the signed 32-bit range. It fails at the
/// first byte that does not fit, at the digit that leaves the range, or one
/// past the end when the line ends before a digit.
QuantityConversion ConvertQuantity(std::string_view line);
