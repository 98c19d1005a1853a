#include "files/line_filter.h"

#include <algorithm>

namespace {

// A word of the table for every two lines it is sized for, one of its 64
// bits set by each line of the set: sized for twice the lines it holds, a
// line that is not in the set passes about once in 64, and its test costs
// one load and one bit. Small, so that the table stays in the processor's
// first cache beside the lines being read; the smallest is 8 KiB.
constexpr std::size_t kMinWords = 1024;

}  // namespace

void SizeLineFilter(LineFilter& filter, std::size_t lines, std::size_t maxLength) {
  std::size_t words = std::max(kMinWords, std::bit_ceil(lines / 2 + 1));
  filter.Words.assign(words, 0);
  filter.WordMask = words - 1;
  // Every line of the set stays within it; the scan counts on at least 8.
  filter.MaxLength = std::max<std::size_t>(maxLength, 8);
}

void AddToLineFilter(LineFilter& filter, std::uint64_t signature) {
  filter.Words[LineFilterWord(filter.WordMask, signature)] |= LineFilterBit(signature);
}
