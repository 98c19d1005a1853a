// Counting the lines of a large file in parts. A pass over a file costs
// mostly the kernel's copy of its bytes, which one processor does no
// faster than it does; each part is copied into a buffer of its own, on a
// processor of its own, and scanned there while its bytes are in that
// processor's cache. What the parts found is joined in file order, so the
// count is the count of one pass from the first byte: a CR LF split
// between two parts counts once, nothing after the first Ctrl-Z counts, and
// the first failure in file order is the one reported.
#include <algorithm>
#include <memory>
#include <vector>

#include "build/identity.h"
#include "build/posix_files.h"
#include "build/posix_threads.h"
#include "files/file_result.h"
#include "files/line_scan.h"
#include "files/text_file.h"
#include "run/console.h"

namespace {

// Below this many bytes a part would cost more in starting a thread (about
// 50 us) than it saves; a part of this size takes about a millisecond.
constexpr off_t kLeastPartBytes = 8 * 1024 * 1024;

// Beyond four parts the memory's own speed is the limit.
constexpr int kMostParts = 4;

struct PartCount {
  int Fd = -1;
  off_t From = 0;
  off_t To = -1;  // -1: on to the end of the file, however far it has grown
  unsigned char* Buffer = nullptr;
  std::uint64_t LineEnds = 0;  // an LF, or a CR not followed by an LF within the part
  bool ReadAny = false;        // it holds a byte at all
  bool StartsWithLf = false;
  bool EndsWithCr = false;  // its last byte is a CR, whose LF may start the next part
  bool HasData = false;     // it holds a byte before any Ctrl-Z
  bool InLine = false;      // its last byte of data ends no line
  bool DataEnded = false;   // it holds a Ctrl-Z
  int Error = 0;
};

// One part, read as SkipLines reads a whole file.
void CountPart(PartCount& part) {
  off_t at = part.From;
  bool crPending = false;
  while (part.To < 0 || at < part.To) {
    // A break is acted on between reads, as in one pass; every part stops
    // for it, and the run acts on it once they all have.
    if (BreakIsPending()) return;
    std::size_t size = kTextBufferSize;
    if (part.To >= 0) size = std::min(size, static_cast<std::size_t>(part.To - at));
    std::size_t got = 0;
    part.Error = OsReadAt(part.Fd, part.Buffer, size, at, &got);
    if (part.Error != 0 || got == 0) break;
    const unsigned char* p = part.Buffer;
    if (at == part.From) {
      part.ReadAny = true;
      part.StartsWithLf = p[0] == kLineFeed;
    }
    at += static_cast<off_t>(got);
    if (crPending && p[0] == kLineFeed) {
      ++p;
      --got;
    }
    LineEndScan scan = ScanLineEnds(p, got, UINT64_MAX);
    part.LineEnds += scan.Found;
    if (scan.Offset > 0) {
      part.HasData = true;
      part.InLine = p[scan.Offset - 1] != kLineFeed && p[scan.Offset - 1] != kCarriageReturn;
    }
    crPending = scan.CrAtEnd;
    if (scan.DataEnded) {
      part.DataEnded = true;
      return;
    }
  }
  part.EndsWithCr = crPending;
}

void CountPartOf(void* parts, int part) { CountPart(static_cast<PartCount*>(parts)[part]); }

// The parts joined in file order: the count of one pass, or 0 with the
// failure left in FileResult.
std::uint64_t JoinParts(const std::vector<PartCount>& parts) {
  std::uint64_t count = 0;
  bool inLine = false, crBefore = false;
  for (const PartCount& part : parts) {
    if (part.Error != 0) {
      SetFileResult(part.Error);
      return 0;
    }
    if (!part.ReadAny) continue;
    count += part.LineEnds;
    // The LF of a CR LF that the part before ended with was counted again.
    if (crBefore && part.StartsWithLf) --count;
    if (part.HasData) inLine = part.InLine;
    if (part.DataEnded) break;
    crBefore = part.EndsWithCr;
  }
  return count + (inLine ? 1 : 0);
}

// How many parts `bytes` are worth on this machine.
int PartsFor(off_t bytes) {
  off_t worth = bytes / kLeastPartBytes;
  return static_cast<int>(std::min<off_t>({worth, kMostParts, OsProcessorsAvailable()}));
}

}  // namespace

std::uint64_t CountLinesLeft(TextFile& file, std::uint64_t limit) {
  int parts = 1;
  OsFileInfo info;
  // The first read passes over a byte-order mark and shows an empty file.
  if (!TextAtEnd(file) && file.OwnsFd && OsFileInfoOf(file.Fd, &info) == 0 && info.IsRegular)
    parts = PartsFor(info.Size - static_cast<off_t>(file.BytesRead - (file.Len - file.Pos)));
  return CountLinesInParts(file, parts, limit);
}

std::uint64_t CountLinesInParts(TextFile& file, int parts, std::uint64_t limit) {
  OsFileInfo info;
  if (parts < 2 || TextAtEnd(file) || !file.OwnsFd || OsFileInfoOf(file.Fd, &info) != 0)
    return SkipLines(file, limit);
  off_t from = static_cast<off_t>(file.BytesRead - (file.Len - file.Pos));
  off_t span = std::max<off_t>(info.Size - from, 0);
  std::vector<PartCount> counts(static_cast<std::size_t>(parts));
  std::vector<std::unique_ptr<unsigned char[]>> buffers;
  for (int i = 0; i < parts; ++i) {
    PartCount& part = counts[static_cast<std::size_t>(i)];
    part.Fd = file.Fd;
    part.From = from + span * i / parts;
    part.To = i + 1 < parts ? from + span * (i + 1) / parts : -1;
    if (i == 0) {
      part.Buffer = file.Buffer;
    } else {
      buffers.emplace_back(new unsigned char[kTextBufferSize]);
      part.Buffer = buffers.back().get();
    }
  }
  OsRunParts(parts, CountPartOf, counts.data());
  // A break pressed meanwhile is acted on now, with the parts all ended.
  ActOnPendingBreak();
  file.Pos = file.Len = 0;
  file.AtPhysicalEnd = true;
  return std::min(JoinParts(counts), limit);
}
