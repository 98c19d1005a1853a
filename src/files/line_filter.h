// A filter of lines: a table of a bit for each line of a set, which
// every line of the set passes and nearly every other line does not. It lets
// a reader of a large file pass over, at the cost of a few instructions, the
// lines that are surely not in the set (ListLines). Lines are taken without
// the blanks and tabs at their ends, as lines that differ only in those are
// the same line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct LineFilter {
  std::vector<std::uint64_t> Words;  // a power of two of them
  std::size_t WordMask = 0;          // Words.size() - 1
  std::size_t MaxLength = 0;         // no line of the set is longer
};

/// Empties the filter and sizes it for `lines` lines of at most `maxLength`
/// bytes.
void SizeLineFilter(LineFilter& filter, std::size_t lines, std::size_t maxLength);

/// Adds a line (without blanks or tabs at its end, not empty, at most
/// MaxLength bytes) whose LineSignature is `signature`.
void AddToLineFilter(LineFilter& filter, std::uint64_t signature);

// What follows is compiled into each scan path with that path's instruction
// set (line_scan_loop.h), so it has internal linkage: no copy built for a
// wider set can be picked for another path.
namespace {

inline std::uint64_t LoadEightBytes(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

/// The signature of a line of at least eight bytes: its length and its
/// first and last eight bytes, mixed by one multiplication, whose high bits
/// depend on all of them. Cheap to take from every line of a large file,
/// and rarely the same for two lines.
inline std::uint64_t LongLineSignature(const unsigned char* p, std::size_t n) {
  return (LoadEightBytes(p) ^ std::rotl(LoadEightBytes(p + n - 8), 29) ^ n) * 0x9E3779B97F4A7C15u;
}

/// The signature of any line: a shorter one mixes its bytes and length.
inline std::uint64_t LineSignature(const unsigned char* p, std::size_t n) {
  if (n >= 8) return LongLineSignature(p, n);
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < n; ++i) head = (head << 8) | p[i];
  return (head ^ n) * 0x9E3779B97F4A7C15u;
}

inline std::uint64_t LineSignature(std::string_view line) {
  return LineSignature(reinterpret_cast<const unsigned char*>(line.data()), line.size());
}

/// The word of a signature, from its upper half.
inline std::size_t LineFilterWord(std::size_t wordMask, std::uint64_t signature) {
  return static_cast<std::size_t>(signature >> 32) & wordMask;
}

/// The bit of a signature in its word, from its top six bits.
inline std::uint64_t LineFilterBit(std::uint64_t signature) {
  return std::uint64_t{1} << (signature >> 58);
}

}  // namespace
