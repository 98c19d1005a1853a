// The AVX2 path: 32 bytes at a time. This file alone is compiled for AVX2;
// it runs only where the processor reports it.
#include <immintrin.h>

#include "files/line_scan_loop.h"
#include "files/line_scan_paths.h"

namespace {

std::uint64_t Equal32(__m256i v, char c) {
  // The mask comes back as a signed int. Without the cast to 32 unsigned bits first, a match at
  // byte 31 would widen to 64 bits with the whole upper half set, and the callers would see
  // matches in bytes 32 to 63 that are not there.
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

BlockMasks Avx2Masks(const unsigned char* p) {
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  BlockMasks m;
  // The shift binds tighter than the OR, so only the high half moves up: a CR at byte 40 is bit 8
  // of its half and bit 40 here.
  m.Cr = Equal32(low, kCarriageReturn) | Equal32(high, kCarriageReturn) << 32;
  m.Lf = Equal32(low, kLineFeed) | Equal32(high, kLineFeed) << 32;
  m.Sub = Equal32(low, kEndOfFileMark) | Equal32(high, kEndOfFileMark) << 32;
  return m;
}

// A CR or an LF: either, in one mask.
std::uint64_t LineEnds32(__m256i v) {
  __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(kCarriageReturn)),
                                 _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kLineFeed)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(ends));
}

EndMasks Avx2EndMasks(const unsigned char* p) {
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  EndMasks m;
  m.Ends = LineEnds32(low) | LineEnds32(high) << 32;
  __m256i sub = _mm256_set1_epi8(kEndOfFileMark);
  __m256i subs = _mm256_or_si256(_mm256_cmpeq_epi8(low, sub), _mm256_cmpeq_epi8(high, sub));
  // A byte of the OR has its top bit set when either half's byte has it, so one movemask answers
  // for all 64 bytes, though not which half it was.
  __m256i bytes = _mm256_or_si256(low, high);
  m.Sub = _mm256_testz_si256(subs, subs) == 0;
  m.High = static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  // A Ctrl-Z match is a byte of 0xFF, so its top bit joins those of the high bytes and one mask
  // covers both.
  m.Rare = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(bytes, subs)));
  return m;
}

// As the SSE2 count, 32 bytes at a time; 64 vectors never overflow a lane.
ChunkCount Avx2CountChunk(const unsigned char* p) {
  const __m256i cr = _mm256_set1_epi8(kCarriageReturn);
  const __m256i lf = _mm256_set1_epi8(kLineFeed);
  const __m256i sub = _mm256_set1_epi8(kEndOfFileMark);
  __m256i ends = _mm256_setzero_si256();
  __m256i subs = _mm256_setzero_si256();
  for (std::size_t i = 0; i < kChunk; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    // The last round reads the byte at p + kChunk, so the caller must have at least one byte after
    // the chunk.
    __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    // Keeps a CR only where the next byte is not an LF; a CR LF is thus counted once, at its LF.
    __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(v, cr));
    // A match is 0xFF, which is -1 in a byte lane, so subtracting it adds one to that lane's
    // count.
    ends = _mm256_sub_epi8(ends, _mm256_or_si256(_mm256_cmpeq_epi8(v, lf), loneCr));
    subs = _mm256_or_si256(subs, _mm256_cmpeq_epi8(v, sub));
  }
  // Adds the byte lanes in groups of eight into four 64-bit sums, each at most 8 * 64 = 512.
  __m256i sums = _mm256_sad_epu8(ends, _mm256_setzero_si256());
  ChunkCount count;
  count.LineEnds = static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0)) +
                   static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 1)) +
                   static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 2)) +
                   static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3));
  count.HasSub = _mm256_movemask_epi8(subs) != 0;
  return count;
}

}  // namespace

std::size_t FindLineByteAvx2(const unsigned char* p, std::size_t n) {
  return FindLineByteWith<Avx2Masks>(p, n);
}

LineEndScan ScanLineEndsAvx2(const unsigned char* p, std::size_t n, std::uint64_t want) {
  return ScanLineEndsWith<Avx2Masks, Avx2CountChunk>(p, n, want);
}

LineList ListLinesAvx2(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                       const LineFilter* filter) {
  // A listing ends a line at either byte, so it takes the merged mask instead of separate CR and
  // LF masks.
  return ListLinesWith<Avx2EndMasks>(p, n, lines, room, filter);
}
