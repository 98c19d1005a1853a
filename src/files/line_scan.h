// Scanning for the bytes that end a line or the data of a text file.
//
// A line ends at CR, at CR LF (one line end) or at a lone LF; a Ctrl-Z ends
// the data. The scans look at 64 bytes at a time with the widest vector
// instructions the processor has, chosen once at run time.
#pragma once

#include <cstddef>
#include <cstdint>

struct LineFilter;

inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kEndOfFileMark = 26;  // Ctrl-Z

enum class ScanPath : std::uint8_t { Portable, Sse2, Avx2 };

/// The fastest path this processor can run.
ScanPath BestScanPath();

/// The path in use: BestScanPath() unless a test chose another.
ScanPath CurrentScanPath();
void UseScanPath(ScanPath path);

/// The index of the first CR, LF or Ctrl-Z in [p, p + n), or n when there is
/// none.
std::size_t FindLineByte(const unsigned char* p, std::size_t n);

/// A line that ListLines found: where it starts in the range, and its bytes.
struct LineSpan {
  std::uint32_t Start = 0;
  std::uint32_t Length = 0;
};

/// What ListLines found.
struct LineList {
  std::size_t Count = 0;     // lines listed
  std::size_t Consumed = 0;  // bytes passed: up to the first line not listed, or the Ctrl-Z
  bool DataEnded = false;    // stopped at a Ctrl-Z
  bool HighBytes = false;    // false: no byte consumed is 0x80 or above (true may also
                             // stand for bytes looked at beyond those consumed)
};

/// Lists, in order, the lines of [p, p + n) that hold at least one byte and
/// end with a CR or an LF in the range, or with its first Ctrl-Z, which ends
/// the listing. Empty lines are passed over, so that the LF of a CR LF,
/// which would end an empty line, needs no look at the byte before it.
/// For readers that take many short lines at once: one scan finds the ends
/// of all of them, where a scan for each line starts anew at every line.
/// Without a filter it stops ahead of a batch of line ends when fewer than
/// 320 places are left of `room` (at least 320). With a filter, only the
/// lines that may be in its set are listed, each tested without the blanks
/// and tabs at its end (line_filter.h), and it stops once `room` (at least
/// 1) are. `n` is below 2^32.
LineList ListLines(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                   const LineFilter* filter = nullptr);

/// What a scan for line ends found.
struct LineEndScan {
  std::uint64_t Found = 0;  // line ends passed, at most the number wanted
  std::size_t Offset = 0;   // where the scan stopped: past the last line end
                            // wanted, at the Ctrl-Z, or at n
  bool DataEnded = false;   // stopped at a Ctrl-Z
  bool CrAtEnd = false;     // the last byte passed is a CR at n - 1, whose LF
                            // may follow in the next bytes
};

/// Passes up to `want` (at least 1) line ends in [p, p + n), stopping at a
/// Ctrl-Z. A CR LF whose two bytes are both in the range counts once and is
/// passed whole. The scan assumes that p[0] does not continue a CR LF that
/// began before p.
LineEndScan ScanLineEnds(const unsigned char* p, std::size_t n, std::uint64_t want);
