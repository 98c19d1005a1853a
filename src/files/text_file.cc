#include "files/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "build/posix_files.h"
#include "build/terminal_text.h"
#include "files/file_result.h"
#include "files/line_scan.h"

namespace {

constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;

void ResetFile(TextFile& file) {
  if (file.State != TextState::Closed) CloseText(file);
  file.Fd = -1;
  file.OwnsFd = false;
  file.IsDevice = false;
  file.IsTerminal = false;
  file.AtPhysicalEnd = false;
  file.BytesRead = 0;
  file.LfLineEnds = false;
  file.WriteFailed = false;
  file.Appending = false;
  file.Name.clear();
  file.AppendStart = 0;
  file.CutBytes.clear();
  file.Pos = 0;
  file.Len = 0;
}

// Notes what kind of file an open descriptor is.
int ClassifyOutput(TextFile& file) {
  OsFileInfo info;
  int rc = OsFileInfoOf(file.Fd, &info);
  if (rc != 0) return rc;
  file.IsDevice = !info.IsRegular;
  file.IsTerminal = file.IsDevice && OsIsTerminal(file.Fd);
  return 0;
}

void UseStandardStream(TextFile& file, int fd, TextState state) {
  file.Fd = fd;
  file.OwnsFd = false;
  file.State = state;
  if (state == TextState::Writing) SetFileResult(ClassifyOutput(file));
}

void FailOpen(TextFile& file, int rc) {
  if (file.OwnsFd) OsClose(file.Fd, false);
  file.Fd = -1;
  file.OwnsFd = false;
  file.State = TextState::Closed;
  SetFileResult(rc);
}

// Hands bytes to the descriptor; a terminal is shown text, never control
// sequences (the line ends the program writes excepted).
void WriteOut(TextFile& file, std::string_view bytes, bool shownAsText) {
  int rc;
  if (file.IsTerminal && shownAsText) {
    std::string shown;
    AppendShownText(shown, bytes);
    rc = OsWriteAll(file.Fd, shown.data(), shown.size());
  } else {
    rc = OsWriteAll(file.Fd, bytes.data(), bytes.size());
  }
  if (rc != 0) {
    file.WriteFailed = true;
    SetFileResult(rc);
  }
}

void WriteOutBuffer(TextFile& file) {
  if (file.Len == 0) return;
  WriteOut(file, std::string_view(reinterpret_cast<const char*>(file.Buffer), file.Len), true);
  file.Len = 0;
}

void PutBytes(TextFile& file, std::string_view bytes, bool shownAsText) {
  if (PendingFileResult() != 0) return;
  if (file.State != TextState::Writing) {
    SetFileResult(kNotOpenForOutput);
    return;
  }
  if (file.IsTerminal) {
    WriteOut(file, bytes, shownAsText);
    return;
  }
  while (!bytes.empty()) {
    std::size_t room = kTextBufferSize - file.Len;
    std::size_t chunk = std::min(room, bytes.size());
    std::memcpy(file.Buffer + file.Len, bytes.data(), chunk);
    file.Len += chunk;
    bytes.remove_prefix(chunk);
    if (file.Len == kTextBufferSize) WriteOutBuffer(file);
  }
  if (file.IsDevice) WriteOutBuffer(file);
}

// Puts an appended file back as it was before it was opened.
void PutBack(TextFile& file) {
  int fd = file.Fd;
  bool reopened = false;
  if (fd < 0) {
    if (OsOpen(file.Name, O_WRONLY, &fd) != 0) return;
    reopened = true;
  }
  if (OsTruncate(fd, file.AppendStart) == 0 && !file.CutBytes.empty())
    OsWriteAllAt(fd, file.CutBytes.data(), file.CutBytes.size(), file.AppendStart);
  if (reopened) OsClose(fd, true);
}

// The line end of the tail of a file decides how appended lines end.
bool EndsLinesWithLf(const unsigned char* tail, std::size_t n) {
  for (std::size_t i = n; i-- > 0;) {
    if (tail[i] == kLineFeed) return i == 0 || tail[i - 1] != kCarriageReturn;
    if (tail[i] == kCarriageReturn) return false;
  }
  return false;
}

// Reads the tail of a regular file, cuts it at its end-of-file mark and
// positions the file where writing starts.
int PrepareAppend(TextFile& file, off_t size) {
  unsigned char tail[kEndOfFileMarkWindow];
  std::size_t want = static_cast<std::size_t>(std::min<off_t>(size, kEndOfFileMarkWindow));
  std::size_t got = 0;
  int rc = OsReadAt(file.Fd, tail, want, size - static_cast<off_t>(want), &got);
  if (rc != 0) return rc;
  off_t tailStart = size - static_cast<off_t>(want);
  const unsigned char* mark =
      static_cast<const unsigned char*>(std::memchr(tail, kEndOfFileMark, got));
  std::size_t keep = mark != nullptr ? static_cast<std::size_t>(mark - tail) : got;
  file.LfLineEnds = EndsLinesWithLf(tail, keep);
  file.AppendStart = tailStart + static_cast<off_t>(keep);
  file.CutBytes.assign(reinterpret_cast<const char*>(tail) + keep, got - keep);
  if (!file.CutBytes.empty()) {
    rc = OsTruncate(file.Fd, file.AppendStart);
    if (rc != 0) return rc;
  }
  file.Appending = true;
  rc = OsSeek(file.Fd, file.AppendStart);
  if (rc != 0) PutBack(file);
  return rc;
}

// Makes sure a byte is buffered; false at the physical end or on a failure.
bool FillBuffer(TextFile& file) {
  if (file.Pos < file.Len) return true;
  if (file.AtPhysicalEnd) return false;
  std::size_t got = 0;
  std::size_t size = file.BytesRead < kFirstReadsSpan ? kFirstReadSize : kTextBufferSize;
  int rc = OsRead(file.Fd, file.Buffer, size, &got);
  file.BytesRead += got;
  file.Pos = 0;
  file.Len = got;
  if (rc != 0) SetFileResult(rc);
  if (got == 0) file.AtPhysicalEnd = true;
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
    SetFileResult(kNotOpenForInput);
    return false;
  }
  return true;
}

}  // namespace

void OpenTextRead(TextFile& file, std::string_view name) {
  ResetFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDIN_FILENO, TextState::Reading);
    return;
  }
  int rc = OsOpen(name, O_RDONLY, &file.Fd);
  if (rc != 0) return FailOpen(file, rc);
  file.OwnsFd = true;
  file.State = TextState::Reading;
}

void CreateText(TextFile& file, std::string_view name) {
  ResetFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDOUT_FILENO, TextState::Writing);
    return;
  }
  int rc = OsOpen(name, O_WRONLY | O_CREAT | O_TRUNC, &file.Fd);
  if (rc != 0) return FailOpen(file, rc);
  file.OwnsFd = true;
  rc = ClassifyOutput(file);
  if (rc != 0) return FailOpen(file, rc);
  file.State = TextState::Writing;
}

void OpenTextAppend(TextFile& file, std::string_view name) {
  ResetFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDOUT_FILENO, TextState::Writing);
    return;
  }
  // A FIFO or device is opened for writing only: reading its tail would
  // wait for data, and holding it open for reading would keep a FIFO's
  // reader from ever seeing the end.
  OsFileInfo info;
  bool special = OsPathInfo(name, &info) && !info.IsRegular;
  int rc = OsOpen(name, special ? O_WRONLY : O_RDWR, &file.Fd);
  if (rc != 0) return FailOpen(file, rc);
  file.OwnsFd = true;
  rc = OsFileInfoOf(file.Fd, &info);
  if (rc == 0 && info.IsRegular) {
    file.Name = std::string(name);
    rc = PrepareAppend(file, info.Size);
  } else if (rc == 0) {
    rc = ClassifyOutput(file);
  }
  if (rc != 0) return FailOpen(file, rc);
  file.State = TextState::Writing;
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

bool TextAtEnd(TextFile& file) {
  if (!ReadyToRead(file)) return true;
  return !FillBuffer(file) || file.Buffer[file.Pos] == kEndOfFileMark;
}

void WriteText(TextFile& file, std::string_view text) { PutBytes(file, text, true); }

void WriteLineEnd(TextFile& file) { PutBytes(file, file.LfLineEnds ? "\n" : "\r\n", false); }

void CloseText(TextFile& file) {
  if (file.State == TextState::Closed) {
    SetFileResult(kFileNotOpen);
    return;
  }
  bool writing = file.State == TextState::Writing;
  if (writing) WriteOutBuffer(file);
  bool putBack = file.Appending && file.WriteFailed;
  if (putBack) PutBack(file);
  if (file.OwnsFd) {
    int rc = OsClose(file.Fd, writing);
    file.Fd = -1;
    if (rc != 0) {
      SetFileResult(rc);
      // The bytes may not have reached the file: put it back by name.
      if (file.Appending && !putBack) PutBack(file);
    }
  }
  file.State = TextState::Closed;
  file.Len = 0;
  file.Pos = 0;
}
