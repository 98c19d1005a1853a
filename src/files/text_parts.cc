#include "files/text_parts.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "build/posix_files.h"
#include "build/posix_parts.h"
#include "files/file_result.h"
#include "files/line_scan.h"
#include "run/console.h"

namespace {

// Below this many bytes a part would cost more in starting its process
// (about 100 us) than it saves; a part of this size takes about a
// millisecond.
constexpr off_t kLeastPartBytes = 8 * 1024 * 1024;

// Beyond four parts the memory's own speed is the limit.
constexpr int kMostParts = 4;

// Where the next byte of a file open for reading lies in the file.
off_t NextByteAt(const TextFile& file) {
  return static_cast<off_t>(file.BytesRead - (file.Len - file.Pos));
}

// A part starts at most this far after where it would start by size: a
// longer line there (a file with no line ends at all, say) leaves the parts
// fewer.
constexpr off_t kMostStartSearch = 64 * 1024;

// The first start of a line at or after `at` (at > 0): the byte after an
// LF, after a CR that no LF follows, or after a CR LF. -1 when there is
// none within kMostStartSearch or the data ends first (a Ctrl-Z, the end
// of the file); -1 with the failure in *rc when a read fails.
off_t LineStartFrom(int fd, off_t at, int* rc) {
  unsigned char window[4096];
  for (off_t q = at - 1; q < at + kMostStartSearch;) {
    std::size_t got = 0;
    *rc = OsReadAt(fd, window, sizeof window, q, &got);
    if (*rc != 0 || got == 0) return -1;
    std::size_t i = FindLineByte(window, got);
    if (i == got) {
      q += static_cast<off_t>(got);
      continue;
    }
    off_t end = q + static_cast<off_t>(i);
    if (window[i] == kEndOfFileMark) return -1;
    if (window[i] == kLineFeed) return end + 1;
    unsigned char next = 0;
    if (i + 1 < got) {
      next = window[i + 1];
    } else if ((*rc = OsReadAt(fd, &next, 1, end + 1, &got)) != 0 || got == 0) {
      return -1;
    }
    return next == kLineFeed ? end + 2 : end + 1;
  }
  return -1;
}

// What every part leaves in its output before the caller's bytes.
struct PartHeader {
  int Result = 0;       // its FileResult
  int SystemError = 0;  // what the system said of that failure
  bool Marked = false;  // its data ended at a Ctrl-Z
};

// The caller's bytes start a word after the header.
constexpr std::size_t kHeaderBytes = (sizeof(PartHeader) + 15) / 16 * 16;

struct PartRun {
  void (*Work)(TextFile& part, int index, void* data, void* output) = nullptr;
  void* Data = nullptr;
  const TextFile* Whole = nullptr;
  std::vector<off_t> Starts;  // of each part; the last part runs on to the end
};

void OpenPart(TextFile& part, const TextFile& whole, off_t from, off_t to) {
  part.Fd = whole.Fd;
  part.State = TextState::Reading;
  part.IsPart = true;
  part.PartAt = from;
  part.PartEnd = to;
}

void RunPart(void* data, int index, void* output) {
  auto* run = static_cast<PartRun*>(data);
  auto k = static_cast<std::size_t>(index);
  // Default-initialised, not value-initialised: the buffer is left as it
  // comes, so a page is touched only when a read fills it.
  std::unique_ptr<TextFile> part(new TextFile);
  off_t to = k + 1 < run->Starts.size() ? run->Starts[k + 1] : -1;
  OpenPart(*part, *run->Whole, run->Starts[k], to);
  // Parts run only while no failure is pending (ReadTextInParts), so what
  // FileResult holds after the part is the part's own.
  auto* bytes = static_cast<unsigned char*>(output);
  run->Work(*part, index, run->Data, bytes + kHeaderBytes);
  PartHeader header;
  header.Marked = TextStoppedAtMark(*part);
  header.Result = TakeFileResult();
  header.SystemError = LastFileFailure().SystemError;
  CloseText(*part);
  TakeFileResult();
  std::memcpy(bytes, &header, sizeof header);
}

// The starts of at most `parts` parts of about equal size over the `span`
// bytes from `from` on; a failed read leaves its number in *rc.
std::vector<off_t> PartStarts(int fd, off_t from, off_t span, int parts, int* rc) {
  std::vector<off_t> starts = {from};
  for (int i = 1; i < parts; ++i) {
    off_t start =
        LineStartFrom(fd, std::max({from + span * i / parts, starts.back(), off_t{1}}), rc);
    if (start < 0) break;
    starts.push_back(start);
  }
  return starts;
}

// The bytes left of a file that can be read in parts: a regular file of its
// own, open for reading with no failure pending and not at the end of its
// data; -1 for any other. The first read passes over a byte-order mark.
off_t SplittableRest(TextFile& file) {
  OsFileInfo info;
  if (PendingFileResult() != 0 || TextAtEnd(file) || !file.OwnsFd ||
      OsFileInfoOf(file.Fd, &info) != 0 || !info.IsRegular)
    return -1;
  return info.Size - NextByteAt(file);
}

}  // namespace

int TextPartsWorth(TextFile& file) {
  off_t worth = SplittableRest(file) / kLeastPartBytes;
  return static_cast<int>(
      std::clamp<off_t>(worth, 1, std::min(kMostParts, OsProcessorsAvailable())));
}

void ReadTextInParts(TextFile& whole, int parts, std::size_t bytes,
                     void (*work)(TextFile& part, int index, void* data, void* output),
                     void (*join)(int index, const void* output, void* data), void* data) {
  off_t rest = parts > 1 ? SplittableRest(whole) : -1;
  bool split = rest >= 0;
  PartRun run;
  int rc = 0;
  if (split) run.Starts = PartStarts(whole.Fd, NextByteAt(whole), rest, parts, &rc);
  if (rc != 0) {
    // The same bytes would fail the pass that reads them.
    SetFileResult(rc);
    return;
  }
  OsParts outputs;
  run.Work = work;
  run.Data = data;
  run.Whole = &whole;
  if (!split || !OsRunParts(static_cast<int>(run.Starts.size()), kHeaderBytes + bytes, RunPart,
                            &run, &outputs)) {
    std::vector<unsigned char> output(bytes, 0);
    work(whole, 0, data, output.data());
    join(0, output.data(), data);
    return;
  }
  ActOnPendingBreak();
  whole.Pos = whole.Len = 0;
  whole.AtPhysicalEnd = true;
  for (int i = 0; i < outputs.Count; ++i) {
    const auto* output = static_cast<const unsigned char*>(OsPartOutput(outputs, i));
    PartHeader header;
    std::memcpy(&header, output, sizeof header);
    if (header.Result != 0) {
      // The part's failure, as the part's process noted it.
      OsNoteFailure(header.Result, header.SystemError, OsDescriptorName(whole.Fd));
      SetFileResult(header.Result);
      break;
    }
    join(i, output + kHeaderBytes, data);
    if (header.Marked) break;
  }
  OsEndParts(&outputs);
}

namespace {

void CountPart(TextFile& part, int, void*, void* output) {
  std::uint64_t lines = SkipLines(part, UINT64_MAX);
  std::memcpy(output, &lines, sizeof lines);
}

void AddCount(int, const void* output, void* data) {
  std::uint64_t lines;
  std::memcpy(&lines, output, sizeof lines);
  *static_cast<std::uint64_t*>(data) += lines;
}

}  // namespace

std::uint64_t CountLinesLeft(TextFile& file, std::uint64_t limit) {
  return CountLinesInParts(file, TextPartsWorth(file), limit);
}

std::uint64_t CountLinesInParts(TextFile& file, int parts, std::uint64_t limit) {
  std::uint64_t total = 0;
  ReadTextInParts(file, parts, sizeof total, CountPart, AddCount, &total);
  return std::min(total, limit);
}
