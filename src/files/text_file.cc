#include "files/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "build/error_numbers.h"
#include "build/posix_failure.h"
#include "build/posix_files.h"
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
  file.Io.AtFileStart = false;
  if (file.Io.Len >= sizeof kMark && std::memcmp(file.Buffer, kMark, sizeof kMark) == 0)
    file.Io.Pos = sizeof kMark;
}

// Reads up to `size` bytes into the buffer after its first `at`, which
// stay; the bytes read. A long count or skip reads for a while: a break
// pressed meanwhile is acted on between reads, not only at the next console
// line.
std::size_t ReadMore(TextFile& file, std::size_t at, std::size_t size) {
  ActOnPendingBreak();
  std::size_t got = 0;
  int rc = OsRead(file.Io.Fd, file.Buffer + at, size, &got);
  file.Io.BytesRead += got;
  file.Io.Len = at + got;
  if (rc != 0) SetFileResult(rc);
  if (got == 0) file.Io.AtPhysicalEnd = true;
  return got;
}

// Makes sure a byte is buffered; false at the physical end or on a failure.
bool FillBuffer(TextFile& file) {
  if (file.Io.Pos < file.Io.Len) return true;
  if (file.Io.AtPhysicalEnd) return false;
  std::size_t size = file.Io.BytesRead < kFirstReadsSpan ? kFirstReadSize : kTextBufferSize;
  file.Io.Pos = 0;
  std::size_t got = ReadMore(file, 0, size);
  if (file.Io.AtFileStart) {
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
  unsigned char end = file.Buffer[file.Io.Pos];
  if (end == kEndOfFileMark) return;
  ++file.Io.Pos;
  if (end == kCarriageReturn && FillBuffer(file) && file.Buffer[file.Io.Pos] == kLineFeed)
    ++file.Io.Pos;
}

bool ReadyToRead(TextFile& file) {
  if (PendingFileResult() != 0) return false;
  if (file.Io.State != TextState::Reading) {
    SetFileResult(kFileNotOpenForInput);
    return false;
  }
  return true;
}

}  // namespace

void ResetTextFile(TextFile& file) {
  if (file.Io.State != TextState::Closed) CloseText(file);
  file.Io = TextFileState{};
}

void FailTextOpen(TextFile& file, int rc) {
  // A file found to be of the wrong kind has the name it was opened by.
  std::string name(file.Io.OwnsFd ? OsDescriptorName(file.Io.Fd) : std::string_view());
  if (file.Io.OwnsFd) OsClose(file.Io.Fd, false);
  file.Io.Fd = -1;
  file.Io.OwnsFd = false;
  file.Io.State = TextState::Closed;
  SetFileResult(rc, name);
}

void OpenTextRead(TextFile& file, std::string_view name) {
  ResetTextFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDIN_FILENO, TextState::Reading);
    return;
  }
  // Without waiting: a FIFO would wait for a writer, a device never end.
  int rc = OsOpen(name, O_RDONLY | O_NONBLOCK, &file.Io.Fd);
  if (rc != 0) return FailTextOpen(file, rc);
  file.Io.OwnsFd = true;
  OsFileInfo info;
  rc = OsFileInfoOf(file.Io.Fd, &info);
  if (rc == 0 && !info.IsRegular) rc = kFileNotFound;
  if (rc != 0) return FailTextOpen(file, rc);
  file.Io.State = TextState::Reading;
  // Standard input is read from where it stands, which need not be the
  // start of a file (the shell may have read from it already), so a mark
  // there is not passed over.
  file.Io.AtFileStart = true;
}

void OpenTextReadAppended(TextFile& file, const TextFile& appended) {
  ResetTextFile(file);
  if (!appended.Io.Appending) return SetFileResult(kFileNotOpenForInput);
  // The appended file is read and written at explicit positions only, so the
  // offset that the duplicate shares with it is still at the first byte.
  int rc = OsDuplicate(appended.Io.Fd, &file.Io.Fd);
  if (rc != 0) return FailTextOpen(file, rc);
  file.Io.OwnsFd = true;
  file.Io.State = TextState::Reading;
  // From its first byte, as a file opened by name is read.
  file.Io.AtFileStart = true;
}

std::string ReadLine(TextFile& file, std::size_t capacity) {
  std::string line;
  if (!ReadyToRead(file)) return line;
  while (FillBuffer(file)) {
    const unsigned char* p = file.Buffer + file.Io.Pos;
    std::size_t n = file.Io.Len - file.Io.Pos;
    std::size_t k = FindLineByte(p, n);
    std::size_t keep = std::min(k, capacity - line.size());
    line.append(reinterpret_cast<const char*>(p), keep);
    file.Io.Pos += k;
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
      if (file.Buffer[file.Io.Pos] == kLineFeed) {
        ++file.Io.Pos;
        continue;
      }
    }
    const unsigned char* p = file.Buffer + file.Io.Pos;
    LineEndScan scan = ScanLineEnds(p, file.Io.Len - file.Io.Pos, count - skipped);
    skipped += scan.Found;
    if (scan.Offset > 0)
      inLine = p[scan.Offset - 1] != kLineFeed && p[scan.Offset - 1] != kCarriageReturn;
    file.Io.Pos += scan.Offset;
    crPending = scan.CrAtEnd;
    if (scan.DataEnded) break;
  }
  // A last line ended by a Ctrl-Z or by the physical end counts too.
  if (skipped < count && inLine) ++skipped;
  if (crPending && FillBuffer(file) && file.Buffer[file.Io.Pos] == kLineFeed) ++file.Io.Pos;
  return skipped;
}

std::string_view BufferedBytes(TextFile& file) {
  if (!ReadyToRead(file) || !FillBuffer(file)) return {};
  return {reinterpret_cast<const char*>(file.Buffer + file.Io.Pos), file.Io.Len - file.Io.Pos};
}

std::string_view PeekBytes(TextFile& file, std::size_t count) {
  if (!ReadyToRead(file)) return {};
  FillBuffer(file);
  while (file.Io.Len - file.Io.Pos < count && !file.Io.AtPhysicalEnd && PendingFileResult() == 0) {
    // What is buffered moves to the front, and more is read after it: a
    // pipe may hand over the first bytes a few at a time.
    std::memmove(file.Buffer, file.Buffer + file.Io.Pos, file.Io.Len - file.Io.Pos);
    file.Io.Len -= file.Io.Pos;
    file.Io.Pos = 0;
    ReadMore(file, file.Io.Len, kFirstReadSize);
  }
  return {reinterpret_cast<const char*>(file.Buffer + file.Io.Pos), file.Io.Len - file.Io.Pos};
}

void PassBytes(TextFile& file, std::size_t count) {
  file.Io.Pos += std::min(count, file.Io.Len - file.Io.Pos);
}

bool TextStoppedAtMark(const TextFile& file) {
  return file.Io.State == TextState::Reading && file.Io.Pos < file.Io.Len &&
         file.Buffer[file.Io.Pos] == kEndOfFileMark;
}

bool TextAtEnd(TextFile& file) {
  if (!ReadyToRead(file)) return true;
  return !FillBuffer(file) || file.Buffer[file.Io.Pos] == kEndOfFileMark;
}

void CloseText(TextFile& file) {
  if (file.Io.State == TextState::Closed) {
    SetFileResult(kFileNotOpen);
    return;
  }
  if (file.Io.State == TextState::Writing) return CloseWrittenText(file);
  if (file.Io.OwnsFd) SetFileResult(OsClose(file.Io.Fd, false));
  file.Io.Fd = -1;
  file.Io.State = TextState::Closed;
  file.Io.Len = 0;
  file.Io.Pos = 0;
}
