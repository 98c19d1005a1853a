// The scanning loops, shared by every path. Each path's file includes this
// with its own routines for a 64-byte block: one that gives BlockMasks (bit
// i of Cr, Lf and Sub when byte i is a CR, an LF or a Ctrl-Z), for counting
// and finding, and one that gives EndMasks (bit i of Ends when byte i is a
// CR or an LF, and whether the block holds a Ctrl-Z or a byte of 0x80 or
// above), for listing; and its own `CountChunk`, which counts the line ends
// of a chunk as fast as it can. Everything here has internal linkage: each
// path compiles its own copy with its own instruction set, so no copy built
// for a wider set can be picked for another path.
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

// What a listing of lines looks for in a block: bit i of `Ends` when byte i
// is a CR or an LF; `Sub` is not 0 when a byte of the block is a Ctrl-Z,
// which is rare and then looked for byte by byte; `High` is not 0 when a
// byte of the block is 0x80 or above, which no ASCII text holds; `Rare` is
// not 0 when either is, so that a block of ASCII text costs one test.
struct EndMasks {
  std::uint64_t Ends = 0;
  std::uint64_t Sub = 0;
  std::uint64_t High = 0;
  std::uint64_t Rare = 0;
};

// Where the first Ctrl-Z of a block that holds one is.
std::size_t FirstSubIn(const unsigned char* block) {
  std::size_t at = 0;
  while (block[at] != kEndOfFileMark) ++at;
  return at;
}

// The masks of a short block at the end of the range: its bytes, then
// zero bytes, which are none of those looked for.
template <auto Masks>
auto TailMasks(const unsigned char* p, std::size_t n) {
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

// Lines are listed in two steps: first the offsets of the bytes that end
// them, then the lines between those. The offsets of a block's line ends
// are written four at a time without a test for each, the places past the
// last one with whatever: a block holds the ends of one or two short lines,
// and a branch for each would be mispredicted about as often as taken. Every
// CR and every LF ends a line: the LF of a CR LF ends an empty line, which
// is passed over, so no line end needs a look at the byte before it, also
// where a CR LF is split by a block's or a range's edge.
constexpr std::size_t kEndsAtOnce = 256;

struct LineEnds {
  std::size_t Found = 0;  // offsets written
  std::size_t Next = 0;   // the first block not looked at
  bool DataEnded = false;
  std::size_t SubAt = 0;   // with DataEnded: the Ctrl-Z
  std::uint64_t High = 0;  // not 0 when a block looked at holds a byte of 0x80 or above
};

// The offsets of the bytes that end lines, from block `i` on, until about
// kEndsAtOnce are found.
template <EndMasks (*Masks)(const unsigned char*)>
LineEnds ListLineEnds(const unsigned char* p, std::size_t n, std::size_t i, std::uint32_t* at) {
  LineEnds list;
  for (; i < n && list.Found < kEndsAtOnce; i += kBlock) {
    EndMasks m = n - i >= kBlock ? Masks(p + i) : TailMasks<Masks>(p + i, n - i);
    std::uint64_t ends = m.Ends;
    list.High |= m.High;
    if (m.Sub != 0) {
      // Nothing at or after the Ctrl-Z is data.
      std::size_t sub = FirstSubIn(p + i);
      ends &= (std::uint64_t{1} << sub) - 1;
      list.DataEnded = true;
      list.SubAt = i + sub;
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
    take.Lines[take.Count] = {static_cast<std::uint32_t>(take.Start),
                              static_cast<std::uint32_t>(length)};
    take.Count += length != 0;
    take.Start = end + 1;
  }
}

// Whether a line that ends with a blank, a tab or another byte below 0x21,
// or holds fewer than 8 bytes or more than the filter's longest, may be in
// its set: the rare lines, out of the loop below.
[[gnu::noinline]] bool RareLinePasses(const unsigned char* line, std::size_t length,
                                      const LineFilter& filter) {
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
  if (length == 0 || length > filter.MaxLength) return false;
  std::uint64_t signature = LineSignature(line, length);
  return (filter.Words[LineFilterWord(filter.WordMask, signature)] & LineFilterBit(signature)) != 0;
}

// A listing through a filter: the lines taken so far, and where the line
// being passed began.
struct FilteredListing {
  const unsigned char* P;
  LineSpan* Lines;
  std::size_t Room;
  const LineFilter& Filter;
  const std::uint64_t* Words;
  std::size_t WordMask;
  std::size_t Span;  // MaxLength - 8: MaxLength is at least 8
  std::size_t Count;
  std::size_t Start;
};

// Passes the lines that end at the offsets listed, in order, taking each
// that may be in the set. Each line of a large file costs a few
// instructions: its length and last byte say whether it is a common line
// (8 bytes up to the longest of the set, no blank at its end), whose
// signature is looked up here, or a rare one. True when the lines taken
// fill the room; the lines after the one that filled it are not passed.
bool PassLines(FilteredListing& listing, const std::uint32_t* at, std::size_t found) {
  const unsigned char* p = listing.P;
  const std::uint64_t* words = listing.Words;
  const std::size_t wordMask = listing.WordMask;
  const std::size_t span = listing.Span;
  std::size_t start = listing.Start;
  std::size_t count = listing.Count;
  bool full = false;
  for (std::size_t k = 0; k < found && !full; ++k) {
    std::size_t end = at[k];
    std::size_t length = end - start;
    const unsigned char* line = p + start;
    bool passes;
    if (length - 8 > span || line[length - 1] <= ' ') [[unlikely]] {
      passes = length != 0 && RareLinePasses(line, length, listing.Filter);
    } else {
      std::uint64_t signature = LongLineSignature(line, length);
      passes = (words[LineFilterWord(wordMask, signature)] & LineFilterBit(signature)) != 0;
    }
    if (passes) [[unlikely]] {
      listing.Lines[count++] = {static_cast<std::uint32_t>(start),
                                static_cast<std::uint32_t>(length)};
      full = count == listing.Room;
    }
    start = end + 1;
  }
  listing.Start = start;
  listing.Count = count;
  return full;
}

// With a filter nearly every line is passed over, and a line of a large
// file ends in every block or two: a loop over each block's line ends would
// leave at a mispredicted branch about every third line. So the offsets of
// the line ends are written first, four for every block whatever it holds
// (the places past its last one with whatever), and then walked in one long
// loop; only a block of more than four line ends, or of a Ctrl-Z, takes a
// branch of its own.
template <EndMasks (*Masks)(const unsigned char*)>
LineList ListFilteredLinesWith(const unsigned char* p, std::size_t n, LineSpan* lines,
                               std::size_t room, const LineFilter& filter) {
  FilteredListing listing = {
      p, lines, room, filter, filter.Words.data(), filter.WordMask, filter.MaxLength - 8, 0, 0};
  LineList list;
  std::uint64_t high = 0;
  std::uint32_t at[kEndsAtOnce + kBlock] = {};
  std::size_t found = 0;
  // Lists the line ends of the block at `i`, and passes the lines listed
  // when they are many; true when the listing stops there: the room is
  // full, or the data ended.
  auto listBlock = [&](std::size_t i, const EndMasks& m) {
    std::uint64_t ends = m.Ends;
    if (m.Rare != 0) [[unlikely]]
      high |= m.High;
    if (m.Rare != 0 && m.Sub != 0) [[unlikely]] {
      // Nothing at or after the Ctrl-Z is data; it ends the line before it.
      std::size_t sub = FirstSubIn(p + i);
      for (ends &= (std::uint64_t{1} << sub) - 1; ends != 0; ends &= ends - 1)
        at[found++] = static_cast<std::uint32_t>(i + static_cast<unsigned>(std::countr_zero(ends)));
      at[found++] = static_cast<std::uint32_t>(i + sub);
      PassLines(listing, at, found);
      if (listing.Start > i + sub) {
        list.Consumed = i + sub;
        list.DataEnded = true;
      }
      return true;
    }
    auto base = static_cast<std::uint32_t>(i);
    auto inBlock = static_cast<std::size_t>(std::popcount(ends));
    std::uint32_t* to = at + found;
    // The top bit makes the value never 0, so that no test for 0 is
    // compiled in; it changes nothing below the lowest bit set.
    for (std::size_t j = 0; j < 4; ++j, ends &= ends - 1)
      to[j] = base + static_cast<std::uint32_t>(std::countr_zero(ends | (std::uint64_t{1} << 63)));
    for (std::size_t j = 4; j < inBlock; ++j, ends &= ends - 1)
      [[unlikely]] to[j] = base + static_cast<std::uint32_t>(std::countr_zero(ends));
    found += inBlock;
    if (found < kEndsAtOnce) return false;
    std::size_t listed = found;
    found = 0;
    return PassLines(listing, at, listed);
  };
  bool stopped = false;
  std::size_t i = 0;
  for (; i + kBlock <= n && !stopped; i += kBlock) stopped = listBlock(i, Masks(p + i));
  if (!stopped && i < n) stopped = listBlock(i, TailMasks<Masks>(p + i, n - i));
  if (!stopped) PassLines(listing, at, found);
  list.Count = listing.Count;
  if (!list.DataEnded) list.Consumed = listing.Start;
  list.HighBytes = high != 0;
  return list;
}

template <EndMasks (*Masks)(const unsigned char*)>
LineList ListLinesWith(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                       const LineFilter* filter) {
  if (filter != nullptr) return ListFilteredLinesWith<Masks>(p, n, lines, room, *filter);
  LineList list;
  std::uint32_t at[kEndsAtOnce + kBlock];
  LineTaking take = {p, lines, 0, 0};
  std::size_t i = 0;
  std::uint64_t high = 0;
  while (i < n && take.Count + kEndsAtOnce + kBlock <= room) {
    LineEnds ends = ListLineEnds<Masks>(p, n, i, at);
    i = ends.Next;
    high |= ends.High;
    // The Ctrl-Z ends the line before it too, and the data.
    if (ends.DataEnded) at[ends.Found++] = static_cast<std::uint32_t>(ends.SubAt);
    TakeLines(take, at, ends.Found);
    if (ends.DataEnded) {
      list.Count = take.Count;
      list.Consumed = ends.SubAt;
      list.DataEnded = true;
      list.HighBytes = high != 0;
      return list;
    }
  }
  list.Count = take.Count;
  list.Consumed = take.Start;
  list.HighBytes = high != 0;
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
