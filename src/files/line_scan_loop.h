// The scanning loops, shared by every path. Each path's file includes this
// with its own `Masks` routine, which sets bit i of `cr`, `lf` and `sub` when
// byte i of a 64-byte block is a CR, an LF or a Ctrl-Z, and its own
// `CountChunk`, which counts the line ends of a chunk as fast as it can. Everything here has
// internal linkage: each path compiles its own copy with its own instruction
// set, so no copy built for a wider set can be picked for another path.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "files/line_filter.h"
#include "files/line_scan.h"

namespace {

constexpr std::size_t kBlock = 64;

// Line ends are first counted a chunk at a time; only the chunk that holds
// the line end wanted, or a Ctrl-Z, is looked at block by block.
constexpr std::size_t kChunk = 2048;

struct ChunkCount {
  std::uint64_t LineEnds = 0;  // an LF, or a CR not followed by an LF
  bool HasSub = false;
};

struct BlockMasks {
  std::uint64_t Cr = 0;
  std::uint64_t Lf = 0;
  std::uint64_t Sub = 0;
};

// The masks of a short block at the end of the range: its bytes, then
// zero bytes, which are none of the three.
template <BlockMasks (*Masks)(const unsigned char*)>
BlockMasks TailMasks(const unsigned char* p, std::size_t n) {
  unsigned char block[kBlock] = {};
  std::memcpy(block, p, n);
  return Masks(block);
}

template <BlockMasks (*Masks)(const unsigned char*)>
std::size_t FindLineByteWith(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    BlockMasks m = Masks(p + i);
    std::uint64_t any = m.Cr | m.Lf | m.Sub;
    if (any != 0) return i + static_cast<std::size_t>(std::countr_zero(any));
  }
  BlockMasks m = TailMasks<Masks>(p + i, n - i);
  std::uint64_t any = m.Cr | m.Lf | m.Sub;
  return any != 0 ? i + static_cast<std::size_t>(std::countr_zero(any)) : n;
}

// Without a filter the lines of a range are listed in two steps: first the
// offsets of the bytes that end them, then the lines between those. The
// offsets of a block's line ends are written four at a time without a test
// for each, the places past the last one with whatever: a block holds the
// ends of one or two short lines, and a branch for each would be
// mispredicted about as often as taken. A CR directly before an LF ends no
// line: the LF does, and the CR is taken off the line's end; a CR LF split
// by a block's edge ends the line at the CR and an empty line at the LF,
// which is passed over.
constexpr std::size_t kEndsAtOnce = 256;

struct LineEnds {
  std::size_t Found = 0;  // offsets written
  std::size_t Next = 0;   // the first block not looked at
  bool DataEnded = false;
  std::size_t SubAt = 0;  // with DataEnded: the Ctrl-Z
};

// The offsets of the bytes that end lines, from block `i` on, until about
// kEndsAtOnce are found.
template <BlockMasks (*Masks)(const unsigned char*)>
LineEnds ListLineEnds(const unsigned char* p, std::size_t n, std::size_t i, std::uint32_t* at) {
  LineEnds list;
  for (; i < n && list.Found < kEndsAtOnce; i += kBlock) {
    BlockMasks m = n - i >= kBlock ? Masks(p + i) : TailMasks<Masks>(p + i, n - i);
    std::uint64_t ends = m.Lf | (m.Cr & ~(m.Lf >> 1));
    if (m.Sub != 0) {
      // Nothing at or after the Ctrl-Z is data.
      ends &= (m.Sub & (~m.Sub + 1)) - 1;
      list.DataEnded = true;
      list.SubAt = i + static_cast<std::size_t>(std::countr_zero(m.Sub));
    }
    auto inBlock = static_cast<std::size_t>(std::popcount(ends));
    auto base = static_cast<std::uint32_t>(i);
    std::uint32_t* to = at + list.Found;
    for (std::size_t k = 0; k < inBlock; k += 4) {
      for (std::size_t j = 0; j < 4; ++j) {
        // The top bit makes the value never 0, so that no test for 0 is
        // compiled in; it changes nothing below the lowest bit set.
        to[k + j] =
            base + static_cast<std::uint32_t>(std::countr_zero(ends | (std::uint64_t{1} << 63)));
        ends &= ends - 1;
      }
    }
    list.Found += inBlock;
    if (list.DataEnded) break;
  }
  list.Next = i;
  return list;
}

// The lines between the line ends listed, each that holds a byte.
struct LineTaking {
  const unsigned char* P;
  LineSpan* Lines;
  std::size_t Count;
  std::size_t Start;  // where the line being passed began
};

void TakeLines(LineTaking& take, const std::uint32_t* at, std::size_t found) {
  for (std::size_t k = 0; k < found; ++k) {
    std::size_t end = at[k];
    std::size_t length = end - take.Start;
    // The CR of a CR LF: the line's last byte when it has one.
    std::size_t filled = length != 0;
    length -= filled & static_cast<std::size_t>(take.P[end - filled] == kCarriageReturn);
    take.Lines[take.Count] = {static_cast<std::uint32_t>(take.Start),
                              static_cast<std::uint32_t>(length)};
    take.Count += length != 0;
    take.Start = end + 1;
  }
}

// Whether a line with blanks or tabs at its end, or of fewer than eight
// bytes, may be in the filter's set: the rare lines, out of the loop below.
[[gnu::noinline]] bool RareLinePasses(const unsigned char* line, std::size_t length,
                                      const LineFilter& filter) {
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
  if (length == 0 || length > filter.MaxLength) return false;
  std::uint64_t signature = LineSignature(line, length);
  std::uint64_t bits = LineFilterBits(signature);
  return (filter.Words[LineFilterWord(filter.WordMask, signature)] & bits) == bits;
}

// Whether the line [from, from + length) may be in the filter's set, a CR
// of a CR LF at its end taken off first. Taken for every line of a large
// file, so it is compiled into the loop, with the rare lines out of it.
[[gnu::always_inline]] inline bool LinePasses(const unsigned char* p, std::size_t from,
                                              std::size_t& length, const std::uint64_t* words,
                                              std::size_t wordMask, const LineFilter& filter) {
  if (length == 0) return false;
  length -= p[from + length - 1] == kCarriageReturn;
  if (length == 0) return false;
  const unsigned char* line = p + from;
  unsigned char last = line[length - 1];
  if (length < 8 || last == ' ' || last == '\t') return RareLinePasses(line, length, filter);
  std::uint64_t signature = LineSignature(line, length);
  std::uint64_t bits = LineFilterBits(signature);
  return length <= filter.MaxLength && (words[LineFilterWord(wordMask, signature)] & bits) == bits;
}

// With a filter nearly every line is passed over, so the lines are taken
// straight from each block's mask in one loop: no offsets are written first.
template <BlockMasks (*Masks)(const unsigned char*)>
LineList ListFilteredLinesWith(const unsigned char* p, std::size_t n, LineSpan* lines,
                               std::size_t room, const LineFilter& filter) {
  LineList list;
  const std::uint64_t* words = filter.Words.data();
  const std::size_t wordMask = filter.WordMask;
  std::size_t start = 0;  // where the line being passed began
  for (std::size_t i = 0; i < n && list.Count + kBlock <= room; i += kBlock) {
    BlockMasks m = n - i >= kBlock ? Masks(p + i) : TailMasks<Masks>(p + i, n - i);
    std::uint64_t ends = m.Lf | (m.Cr & ~(m.Lf >> 1));
    // Nothing at or after a Ctrl-Z is data.
    if (m.Sub != 0) ends &= (m.Sub & (~m.Sub + 1)) - 1;
    for (; ends != 0; ends &= ends - 1) {
      std::size_t end = i + static_cast<std::size_t>(std::countr_zero(ends));
      std::size_t from = start;
      std::size_t length = end - from;
      start = end + 1;
      if (LinePasses(p, from, length, words, wordMask, filter))
        lines[list.Count++] = {static_cast<std::uint32_t>(from),
                               static_cast<std::uint32_t>(length)};
    }
    if (m.Sub != 0) {
      // The Ctrl-Z ends the line before it too, and the data. (No CR LF
      // ends there: a CR right before it ended a line of its own.)
      std::size_t subAt = i + static_cast<std::size_t>(std::countr_zero(m.Sub));
      std::size_t length = subAt - start;
      if (LinePasses(p, start, length, words, wordMask, filter))
        lines[list.Count++] = {static_cast<std::uint32_t>(start),
                               static_cast<std::uint32_t>(length)};
      list.Consumed = subAt;
      list.DataEnded = true;
      return list;
    }
  }
  list.Consumed = start;
  return list;
}

template <BlockMasks (*Masks)(const unsigned char*)>
LineList ListLinesWith(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                       const LineFilter* filter) {
  if (filter != nullptr) return ListFilteredLinesWith<Masks>(p, n, lines, room, *filter);
  LineList list;
  std::uint32_t at[kEndsAtOnce + kBlock];
  LineTaking take = {p, lines, 0, 0};
  std::size_t i = 0;
  while (i < n && take.Count + kEndsAtOnce + kBlock <= room) {
    LineEnds ends = ListLineEnds<Masks>(p, n, i, at);
    i = ends.Next;
    // The Ctrl-Z ends the line before it too, and the data.
    if (ends.DataEnded) at[ends.Found++] = static_cast<std::uint32_t>(ends.SubAt);
    TakeLines(take, at, ends.Found);
    if (ends.DataEnded) {
      list.Count = take.Count;
      list.Consumed = ends.SubAt;
      list.DataEnded = true;
      return list;
    }
  }
  list.Count = take.Count;
  list.Consumed = take.Start;
  return list;
}

// Stops at the k-th line end (k from 1) of a block whose `ends` hold it.
LineEndScan StopAtLineEnd(const unsigned char* p, std::size_t n, std::size_t blockStart,
                          std::uint64_t ends, std::uint64_t cr, std::uint64_t k,
                          std::uint64_t want) {
  for (std::uint64_t j = 1; j < k; ++j) ends &= ends - 1;
  int bit = std::countr_zero(ends);
  LineEndScan scan;
  scan.Found = want;
  scan.Offset = blockStart + static_cast<std::size_t>(bit) + 1;
  if ((cr >> bit) & 1) {
    if (scan.Offset == n)
      scan.CrAtEnd = true;
    else if (p[scan.Offset] == kLineFeed)
      ++scan.Offset;
  }
  return scan;
}

template <BlockMasks (*Masks)(const unsigned char*), ChunkCount (*CountChunk)(const unsigned char*)>
LineEndScan ScanLineEndsWith(const unsigned char* p, std::size_t n, std::uint64_t want) {
  LineEndScan scan;
  std::size_t start = 0;
  // Whole chunks with a byte after them. A CR LF across a chunk's end is
  // counted at its LF, which the block-by-block scan below then counts too,
  // since it starts with no CR before it.
  while (start + kChunk < n) {
    ChunkCount count = CountChunk(p + start);
    if (count.HasSub || scan.Found + count.LineEnds >= want) break;
    scan.Found += count.LineEnds;
    start += kChunk;
  }
  std::uint64_t carry = 0;  // 1 when the byte before the block is a CR
  for (std::size_t i = start; i < n; i += kBlock) {
    std::size_t length = n - i < kBlock ? n - i : kBlock;
    BlockMasks m = length == kBlock ? Masks(p + i) : TailMasks<Masks>(p + i, length);
    if (m.Sub != 0) {
      // Nothing at or after the Ctrl-Z is data.
      std::uint64_t before = (m.Sub & (~m.Sub + 1)) - 1;
      m.Cr &= before;
      m.Lf &= before;
    }
    // Every CR ends a line; an LF does unless a CR is right before it.
    std::uint64_t ends = m.Cr | (m.Lf & ~((m.Cr << 1) | carry));
    auto count = static_cast<std::uint64_t>(std::popcount(ends));
    if (scan.Found + count >= want)
      return StopAtLineEnd(p, n, i, ends, m.Cr, want - scan.Found, want);
    scan.Found += count;
    if (m.Sub != 0) {
      scan.Offset = i + static_cast<std::size_t>(std::countr_zero(m.Sub));
      scan.DataEnded = true;
      return scan;
    }
    carry = m.Cr >> 63;
  }
  scan.Offset = n;
  scan.CrAtEnd = n > 0 && p[n - 1] == kCarriageReturn;
  return scan;
}

}  // namespace
