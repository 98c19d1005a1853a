// Scanning for the bytes that end a line or the data of a text file.
//
// A line ends at CR, at CR LF (one line end) or at a lone LF; a Ctrl-Z ends
// the data. The scans look at 64 bytes at a time with the widest vector
// instructions the processor has, chosen once at run time.
#pragma once

#include <cstddef>
#include <cstdint>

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
