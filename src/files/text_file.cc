#include "files/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "build/identity.h"
#include "build/posix_failure.h"
#include "build/posix_files.h"
#include "files/error_numbers.h"
#include "files/file_result.h"
#include "files/line_scan.h"
#include "files/text_file_parts.h"
#include "run/console.h"

namespace {

// Editors on other systems start UTF-8 files with a byte-order mark. It is
// no text of the first line: left there, it would make a comment line of a
// text configuration a value line, and the first tagline carry it.
void PassOverByteOrderMark(TextFile& file) {
  static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  file.AtFileStart = false;
  if (file.Len >= sizeof kMark && std::memcmp(file.Buffer, kMark, sizeof kMark) == 0)
    file.Pos = sizeof kMark;
}

// Makes sure a byte is buffered; false at the physical end or on a failure.
bool FillBuffer(TextFile& file) {
  if (file.Pos < file.Len) return true;
  if (file.AtPhysicalEnd) return false;
  std::size_t got = 0;
  int rc = 0;
  if (file.IsPart) {
    // A part ends at a break; the run acts on it once every part has.
    if (BreakIsPending()) {
      file.AtPhysicalEnd = true;
      return false;
    }
    std::size_t size = kTextBufferSize;
    if (file.PartEnd >= 0)
      size = static_cast<std::size_t>(
          std::clamp<off_t>(file.PartEnd - file.PartAt, 0, kTextBufferSize));
    rc = OsReadAt(file.Fd, file.Buffer, size, file.PartAt, &got);
    file.PartAt += static_cast<off_t>(got);
  } else {
    // A long count or skip reads for a while: a break pressed meanwhile is
    // acted on between reads, not only at the next console line.
    ActOnPendingBreak();
    std::size_t size = file.BytesRead < kFirstReadsSpan ? kFirstReadSize : kTextBufferSize;
    rc = OsRead(file.Fd, file.Buffer, size, &got);
  }
  file.BytesRead += got;
  file.Pos = 0;
  file.Len = got;
  if (rc != 0) SetFileResult(rc);
  if (got == 0) file.AtPhysicalEnd = true;
  if (file.AtFileStart) {
    // The first read of a regular file holds its first three bytes whenever
    // the file has them. Every reading routine comes through here, so
    // reading, skipping and the end test all start after the mark.
    PassOverByteOrderMark(file);
    return FillBuffer(file);
  }
  return got != 0;
}

// Consumes the line end at Pos (a CR, a CR LF or an LF). A Ctrl-Z stays.
void ConsumeLineEnd(TextFile& file) {
  unsigned char end = file.Buffer[file.Pos];
  if (end == kEndOfFileMark) return;
  ++file.Pos;
  if (end == kCarriageReturn && FillBuffer(file) && file.Buffer[file.Pos] == kLineFeed) ++file.Pos;
}

bool ReadyToRead(TextFile& file) {
  if (PendingFileResult() != 0) return false;
  if (file.State != TextState::Reading) {
    SetFileResult(kFileNotOpenForInput);
    return false;
  }
  return true;
}

}  // namespace

void ResetTextFile(TextFile& file) {
  if (file.State != TextState::Closed) CloseText(file);
  file.Fd = -1;
  file.OwnsFd = false;
  file.IsDevice = false;
  file.IsTerminal = false;
  file.AtPhysicalEnd = false;
  file.AtFileStart = false;
  file.BytesRead = 0;
  file.LfLineEnds = true;
  file.WriteFailed = false;
  file.Appending = false;
  file.SignalsHeld = false;
  file.IsPart = false;
  file.PartAt = 0;
  file.PartEnd = -1;
  file.AppendStart = 0;
  file.WritePos = 0;
  file.OldSize = 0;
  file.OldBytes.clear();
  file.Tail.clear();
  file.Pos = 0;
  file.Len = 0;
}

void FailTextOpen(TextFile& file, int rc) {
  // A file found to be of the wrong kind has the name it was opened by.
  std::string name(file.OwnsFd ? OsDescriptorName(file.Fd) : std::string_view());
  if (file.OwnsFd) OsClose(file.Fd, false);
  file.Fd = -1;
  file.OwnsFd = false;
  file.State = TextState::Closed;
  SetFileResult(rc, name);
}

void OpenTextRead(TextFile& file, std::string_view name) {
  ResetTextFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDIN_FILENO, TextState::Reading);
    return;
  }
  // Without waiting: a FIFO would wait for a writer, a device never end.
  int rc = OsOpen(name, O_RDONLY | O_NONBLOCK, &file.Fd);
  if (rc != 0) return FailTextOpen(file, rc);
  file.OwnsFd = true;
  OsFileInfo info;
  rc = OsFileInfoOf(file.Fd, &info);
  if (rc == 0 && !info.IsRegular) rc = kFileNotFound;
  if (rc != 0) return FailTextOpen(file, rc);
  file.State = TextState::Reading;
  // Standard input is read from where it stands, which need not be the
  // start of a file (the shell may have read from it already), so a mark
  // there is not passed over.
  file.AtFileStart = true;
}

void OpenTextReadAppended(TextFile& file, const TextFile& appended) {
  ResetTextFile(file);
  if (!appended.Appending) return SetFileResult(kFileNotOpenForInput);
  // The appended file is read and written at explicit positions only, so the
  // offset that the duplicate shares with it is still at the first byte.
  int rc = OsDuplicate(appended.Fd, &file.Fd);
  if (rc != 0) return FailTextOpen(file, rc);
  file.OwnsFd = true;
  file.State = TextState::Reading;
  // From its first byte, as a file opened by name is read.
  file.AtFileStart = true;
}

std::string ReadLine(TextFile& file, std::size_t capacity) {
  std::string line;
  if (!ReadyToRead(file)) return line;
  while (FillBuffer(file)) {
    const unsigned char* p = file.Buffer + file.Pos;
    std::size_t n = file.Len - file.Pos;
    std::size_t k = FindLineByte(p, n);
    std::size_t keep = std::min(k, capacity - line.size());
    line.append(reinterpret_cast<const char*>(p), keep);
    file.Pos += k;
    if (k < n) {
      ConsumeLineEnd(file);
      break;
    }
  }
  return line;
}

std::uint64_t SkipLines(TextFile& file, std::uint64_t count) {
  if (!ReadyToRead(file) || count == 0) return 0;
  std::uint64_t skipped = 0;
  bool inLine = false;     // bytes of a line passed, its end not yet seen
  bool crPending = false;  // a CR ended the buffer: its LF may start the next
  while (skipped < count && FillBuffer(file)) {
    if (crPending) {
      crPending = false;
      if (file.Buffer[file.Pos] == kLineFeed) {
        ++file.Pos;
        continue;
      }
    }
    const unsigned char* p = file.Buffer + file.Pos;
    LineEndScan scan = ScanLineEnds(p, file.Len - file.Pos, count - skipped);
    skipped += scan.Found;
    if (scan.Offset > 0)
      inLine = p[scan.Offset - 1] != kLineFeed && p[scan.Offset - 1] != kCarriageReturn;
    file.Pos += scan.Offset;
    crPending = scan.CrAtEnd;
    if (scan.DataEnded) break;
  }
  // A last line ended by a Ctrl-Z or by the physical end counts too.
  if (skipped < count && inLine) ++skipped;
  if (crPending && FillBuffer(file) && file.Buffer[file.Pos] == kLineFeed) ++file.Pos;
  return skipped;
}

bool TextStoppedAtMark(const TextFile& file) {
  return file.State == TextState::Reading && file.Pos < file.Len &&
         file.Buffer[file.Pos] == kEndOfFileMark;
}

bool TextAtEnd(TextFile& file) {
  if (!ReadyToRead(file)) return true;
  return !FillBuffer(file) || file.Buffer[file.Pos] == kEndOfFileMark;
}

void CloseText(TextFile& file) {
  if (file.State == TextState::Closed) {
    SetFileResult(kFileNotOpen);
    return;
  }
  if (file.State == TextState::Writing) return CloseWrittenText(file);
  if (file.OwnsFd) SetFileResult(OsClose(file.Fd, false));
  file.Fd = -1;
  file.State = TextState::Closed;
  file.Len = 0;
  file.Pos = 0;
}
