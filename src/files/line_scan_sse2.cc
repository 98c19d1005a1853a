// The SSE2 path, which every x86-64 processor has: 16 bytes at a time.
#include <emmintrin.h>

#include "files/line_scan_loop.h"
#include "files/line_scan_paths.h"

namespace {

// Bit i of the result stands for byte i of the vector; it is returned 64 bits wide because callers
// shift it left by up to 48.
std::uint64_t Equal16(__m128i v, char c) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}

// Reads 64 bytes at any alignment. Bit 16 * q + i stands for that byte of the block: an LF at
// p[37] is found with q = 2 as bit 5 and lands in bit 37 of Lf.
BlockMasks Sse2Masks(const unsigned char* p) {
  BlockMasks m;
  for (int q = 0; q < 4; ++q) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    m.Cr |= Equal16(v, kCarriageReturn) << (16 * q);
    m.Lf |= Equal16(v, kLineFeed) << (16 * q);
    m.Sub |= Equal16(v, kEndOfFileMark) << (16 * q);
  }
  return m;
}

// Only Ends keeps one bit per byte of the block. Sub and High fold the four vectors together, so
// bit 5 may come from byte 5, 21, 37 or 53: they tell that such a byte exists, not where.
EndMasks Sse2EndMasks(const unsigned char* p) {
  EndMasks m;
  __m128i high = _mm_setzero_si128();
  __m128i subs = _mm_setzero_si128();
  for (int q = 0; q < 4; ++q) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kCarriageReturn)),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8(kLineFeed)));
    m.Ends |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(ends))} << (16 * q);
    subs = _mm_or_si128(subs, _mm_cmpeq_epi8(v, _mm_set1_epi8(kEndOfFileMark)));
    // No compare is needed, as the movemask below takes just the top bit of each lane.
    high = _mm_or_si128(high, v);
  }
  m.Sub = static_cast<std::uint16_t>(_mm_movemask_epi8(subs));
  m.High = static_cast<std::uint16_t>(_mm_movemask_epi8(high));
  m.Rare = m.Sub | m.High;
  return m;
}

// Per lane, a line end adds one to a byte counter: an LF, or a CR whose next
// byte (read one further along) is no LF. 128 vectors never overflow a lane.
ChunkCount Sse2CountChunk(const unsigned char* p) {
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i sub = _mm_set1_epi8(kEndOfFileMark);
  __m128i ends = _mm_setzero_si128();
  __m128i subs = _mm_setzero_si128();
  for (std::size_t i = 0; i < kChunk; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // The last round reads p[kChunk], so one byte past the chunk must be readable.
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    // The first operand is the one inverted. CR CR LF thus gives two ends: the first CR and the
    // LF.
    __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
    // A match is 0xFF, or -1, so subtracting it adds one.
    ends = _mm_sub_epi8(ends, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
    subs = _mm_or_si128(subs, _mm_cmpeq_epi8(v, sub));
  }
  // Sums each half's eight counters into a 64-bit number, so the total may pass 255.
  __m128i sums = _mm_sad_epu8(ends, _mm_setzero_si128());
  ChunkCount count;
  count.LineEnds = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                   static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  count.HasSub = _mm_movemask_epi8(subs) != 0;
  return count;
}

}  // namespace

std::size_t FindLineByteSse2(const unsigned char* p, std::size_t n) {
  return FindLineByteWith<Sse2Masks>(p, n);
}

LineEndScan ScanLineEndsSse2(const unsigned char* p, std::size_t n, std::uint64_t want) {
  return ScanLineEndsWith<Sse2Masks, Sse2CountChunk>(p, n, want);
}

LineList ListLinesSse2(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                       const LineFilter* filter) {
  return ListLinesWith<Sse2EndMasks>(p, n, lines, room, filter);
}
