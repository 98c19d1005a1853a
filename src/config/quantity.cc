/*
 * Converts a signed decimal line in one pass, building the magnitude in 64 bits and giving up at
 * the first byte that does not fit.
 */
#include "config/quantity.h"

#include <limits>

namespace {

QuantityConversion FailedAt(std::size_t position) {
  QuantityConversion result;
  result.FailPosition = position;
  return result;
}

}  // namespace

QuantityConversion ConvertQuantity(std::string_view line) {
  std::size_t i = 0;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  // An empty line fails at 1, a lone "-" at 2.
  if (i == line.size()) return FailedAt(line.size() + 1);
  // The negative limit is one larger, so "-2147483648" converts while "2147483648" fails at
  // position 10.
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c < '0' || c > '9') return FailedAt(i + 1);
    magnitude = magnitude * 10 + (c - '0');
    // Tested after each digit, so the magnitude stays far below the 64-bit limit.
    if (magnitude > limit) return FailedAt(i + 1);
  }
  QuantityConversion result;
  result.Converted = true;
  result.Value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return result;
}
