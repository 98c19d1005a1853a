// The portable path: eight bytes at a time in a 64-bit word.
#include <cstring>

#include "files/line_scan_loop.h"
#include "files/line_scan_paths.h"

namespace {

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The high bit of each byte of the word that equals c, exactly.
std::uint64_t EqualBytes(std::uint64_t word, unsigned char c) {
  std::uint64_t x = word ^ (kOnes * c);
  return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

// The high bits of the eight bytes, gathered into bits 0 to 7 (the
// multiplier's partial products never overlap, so nothing carries).
std::uint64_t Gather(std::uint64_t highBits) { return (highBits * 0x0002040810204081ull) >> 56; }

BlockMasks PortableMasks(const unsigned char* p) {
  BlockMasks m;
  for (int w = 0; w < 8; ++w) {
    std::uint64_t word;
    std::memcpy(&word, p + 8 * w, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    m.Cr |= Gather(EqualBytes(word, kCarriageReturn)) << (8 * w);
    m.Lf |= Gather(EqualBytes(word, kLineFeed)) << (8 * w);
    m.Sub |= Gather(EqualBytes(word, kEndOfFileMark)) << (8 * w);
  }
  return m;
}

EndMasks PortableEndMasks(const unsigned char* p) {
  EndMasks m;
  std::uint64_t high = 0;
  for (int w = 0; w < 8; ++w) {
    std::uint64_t word;
    std::memcpy(&word, p + 8 * w, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::uint64_t ends = EqualBytes(word, kCarriageReturn) | EqualBytes(word, kLineFeed);
    m.Ends |= Gather(ends) << (8 * w);
    m.Sub |= EqualBytes(word, kEndOfFileMark);
    high |= word;
  }
  m.High = high & kHigh;
  m.Rare = m.Sub | m.High;
  return m;
}

// Counts without gathering bits: the high bit of each byte stands for it.
// The byte after the word tells whether a CR at its end has an LF after it.
ChunkCount PortableCountChunk(const unsigned char* p) {
  ChunkCount count;
  std::uint64_t subs = 0;
  for (std::size_t i = 0; i < kChunk; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::uint64_t lf = EqualBytes(word, kLineFeed);
    std::uint64_t lfAfter = (lf >> 8) | (static_cast<std::uint64_t>(p[i + 8] == kLineFeed) << 63);
    std::uint64_t ends = lf | (EqualBytes(word, kCarriageReturn) & ~lfAfter);
    count.LineEnds += static_cast<std::uint64_t>(std::popcount(ends));
    subs |= EqualBytes(word, kEndOfFileMark);
  }
  count.HasSub = subs != 0;
  return count;
}

}  // namespace

std::size_t FindLineBytePortable(const unsigned char* p, std::size_t n) {
  return FindLineByteWith<PortableMasks>(p, n);
}

LineEndScan ScanLineEndsPortable(const unsigned char* p, std::size_t n, std::uint64_t want) {
  return ScanLineEndsWith<PortableMasks, PortableCountChunk>(p, n, want);
}

LineList ListLinesPortable(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                           const LineFilter* filter) {
  return ListLinesWith<PortableEndMasks>(p, n, lines, room, filter);
}
