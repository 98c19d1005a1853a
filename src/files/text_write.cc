// The writing half of the text files: creating, appending, writing lines
// and closing a file that was written.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "build/error_numbers.h"
#include "build/posix_files.h"
#include "build/terminal_text.h"
#include "files/file_lock.h"
#include "files/file_result.h"
#include "files/line_scan.h"
#include "files/put_back.h"
#include "files/text_file.h"
#include "files/text_file_parts.h"

namespace {

// Notes what kind of file an open descriptor is.
int ClassifyOutput(TextFile& file) {
  OsFileInfo info;
  int rc = OsFileInfoOf(file.Io.Fd, &info);
  if (rc != 0) return rc;
  file.Io.IsDevice = !info.IsRegular;
  file.Io.IsTerminal = file.Io.IsDevice && OsIsTerminal(file.Io.Fd);
  return 0;
}

// Whether the append goes over an end-of-file mark (which the old bytes
// then begin with).
bool OverMark(const TextFile& file) { return file.Io.AppendStart < file.Io.OldSize; }

// Writes appended bytes at the place the lines go. Over an end-of-file
// mark the first of them is held back, to be written last (CoverMark):
// until then the mark still ends the text where it did, so that a kill no
// signal mask holds off leaves the old text whole.
int WriteAppended(TextFile& file, std::string_view bytes) {
  if (OverMark(file) && file.Io.WritePos == file.Io.AppendStart && !bytes.empty()) {
    file.Io.MarkCover = bytes.front();
    bytes.remove_prefix(1);
    ++file.Io.WritePos;
  }
  if (bytes.empty()) return 0;
  int rc = OsWriteAllAt(file.Io.Fd, bytes.data(), bytes.size(), file.Io.WritePos);
  if (rc == 0) file.Io.WritePos += static_cast<off_t>(bytes.size());
  return rc;
}

// Ends an append over an end-of-file mark, once every other byte is
// written: first a mark just past the new lines where old bytes follow
// them, then the byte held back over the old mark (the one write that
// turns the old text into the new), then the cut of what follows.
int CoverMark(TextFile& file) {
  static constexpr char kMark = static_cast<char>(kEndOfFileMark);
  off_t end = file.Io.WritePos;
  bool oldBytesFollow = end < file.Io.OldSize;
  int rc = 0;
  if (oldBytesFollow) rc = OsWriteAllAt(file.Io.Fd, &kMark, 1, end);
  if (rc == 0) rc = OsWriteAllAt(file.Io.Fd, &file.Io.MarkCover, 1, file.Io.AppendStart);
  if (rc == 0 && oldBytesFollow) rc = OsTruncate(file.Io.Fd, end);
  return rc;
}

// Hands bytes to the file; a terminal is shown text, never control
// sequences (the line ends the program writes excepted). An appended file
// gets them at the place the lines go, with the signals held from the first
// byte written until it is closed.
void WriteOut(TextFile& file, std::string_view bytes, bool shownAsText) {
  int rc;
  if (file.Io.Appending) {
    if (!file.Io.SignalsHeld) OsHoldSignals();
    file.Io.SignalsHeld = true;
    rc = WriteAppended(file, bytes);
  } else if (file.Io.IsTerminal && shownAsText) {
    std::string shown;
    AppendShownText(shown, bytes);
    rc = OsWriteAll(file.Io.Fd, shown.data(), shown.size());
  } else {
    rc = OsWriteAll(file.Io.Fd, bytes.data(), bytes.size());
  }
  if (rc != 0) {
    file.Io.WriteFailed = true;
    SetFileResult(rc);
  }
}

void WriteOutBuffer(TextFile& file) {
  if (file.Io.Len == 0) return;
  WriteOut(file, std::string_view(reinterpret_cast<const char*>(file.Buffer), file.Io.Len), true);
  file.Io.Len = 0;
}

void PutBytes(TextFile& file, std::string_view bytes, bool shownAsText) {
  if (PendingFileResult() != 0) return;
  if (file.Io.State != TextState::Writing) {
    SetFileResult(kFileNotOpenForOutput);
    return;
  }
  if (file.Io.IsTerminal) {
    WriteOut(file, bytes, shownAsText);
    return;
  }
  while (!bytes.empty()) {
    std::size_t room = kTextBufferSize - file.Io.Len;
    std::size_t chunk = std::min(room, bytes.size());
    std::memcpy(file.Buffer + file.Io.Len, bytes.data(), chunk);
    file.Io.Len += chunk;
    bytes.remove_prefix(chunk);
    if (file.Io.Len == kTextBufferSize) WriteOutBuffer(file);
  }
  if (file.Io.IsDevice) WriteOutBuffer(file);
}

// Puts an appended file back as it was when it was opened, through `fd`:
// its bytes from the append's start written back (all of them lie below its
// old end, so a file-size limit cannot refuse them) and its old length.
void PutBack(const TextFile& file, int fd) {
  PutBackBytes(fd, file.Io.OldBytes, file.Io.AppendStart, file.Io.OldSize);
}

// Whether appended lines end with LF: the message's own last line end
// within the kLineEndWindow bytes of `before` (which may hold one byte
// more, to tell a CR LF from a lone LF at the window's edge) decides; a
// lone LF gives LF, a CR LF or a lone CR gives CR LF. None: LF, the
// platform's own.
bool EndsLinesWithLf(std::string_view before) {
  std::size_t last = before.find_last_of("\r\n");
  if (last == std::string_view::npos) return true;
  if (before.size() > kLineEndWindow && last < before.size() - kLineEndWindow) return true;
  if (before[last] == '\r') return false;
  return last == 0 || before[last - 1] != '\r';
}

// Reads the last bytes of a regular file of `size` bytes that an append
// looks at: up to `before` bytes before the place it starts, and those
// after it. They begin at `*tailStart`.
int ReadLastBytes(int fd, off_t size, std::size_t before, std::string* tail, off_t* tailStart) {
  std::size_t want = static_cast<std::size_t>(std::min<off_t>(size, before + kEndOfFileMarkWindow));
  tail->assign(want, '\0');
  std::size_t got = 0;
  *tailStart = size - static_cast<off_t>(want);
  int rc = OsReadAt(fd, tail->data(), want, *tailStart, &got);
  tail->resize(got);
  return rc;
}

// Where in those bytes appending starts: at the first Ctrl-Z of the last
// 128, or after them all.
std::size_t AppendPointIn(std::string_view tail) {
  std::size_t window = std::min(tail.size(), kEndOfFileMarkWindow);
  std::size_t mark = tail.find(static_cast<char>(kEndOfFileMark), tail.size() - window);
  return mark == std::string_view::npos ? tail.size() : mark;
}

// The text before the place where appending starts that the caller gets
// to look at (AppendTail).
std::string_view TailBefore(std::string_view tail, std::size_t keep) {
  return tail.substr(keep - std::min(keep, kLineEndWindow), std::min(keep, kLineEndWindow));
}

// The character set of the text before the place where appending starts
// (the first `keep` bytes of the tail read from `tailStart`): its last
// kCharsetWindow bytes, which may begin inside a character when the file
// goes on before them.
Charset CharsetBefore(std::string_view tail, std::size_t keep, off_t tailStart) {
  std::size_t window = std::min(keep, kCharsetWindow);
  std::string_view judged = tail.substr(keep - window, window);
  bool fromFileStart = tailStart + static_cast<off_t>(keep - window) == 0;
  return fromFileStart ? CharsetOf(judged) : CharsetOfEnd(judged);
}

// Reads the tail of a regular file of `size` bytes: where appending starts
// (the first Ctrl-Z of the last 128 bytes, or the end), the bytes from
// there to the end, and the text before it.
int ReadTail(TextFile& file, off_t size) {
  std::string tail;
  off_t tailStart = 0;
  int rc = ReadLastBytes(file.Io.Fd, size, kCharsetWindow, &tail, &tailStart);
  if (rc != 0) return rc;
  std::size_t got = tail.size();
  std::size_t keep = AppendPointIn(tail);
  file.Io.OldSize = tailStart + static_cast<off_t>(got);
  file.Io.AppendStart = tailStart + static_cast<off_t>(keep);
  file.Io.WritePos = file.Io.AppendStart;
  file.Io.OldBytes = tail.substr(keep);
  std::string_view before(tail.data(), keep);
  file.Io.LfLineEnds =
      EndsLinesWithLf(before.substr(before.size() - std::min(keep, kLineEndWindow + 1)));
  file.Io.Tail = TailBefore(tail, keep);
  file.Io.TailCharset = CharsetBefore(tail, keep, tailStart);
  return 0;
}

// Opens and locks the regular file to append to: the file the name leads
// to when the lock comes.
int OpenLockedForAppend(TextFile& file, std::string_view name, bool mayCreate) {
  OsPlace place;
  int rc = OpenLocked(name, O_RDWR, OsLockRange::Whole, &place, &file.Io.Fd, mayCreate);
  OsLeavePlace(&place);
  file.Io.OwnsFd = rc == 0;
  return rc;
}

// Opens the name for writing only, nothing read or cut: a file being
// created, or a device or FIFO.
void OpenForWritingOnly(TextFile& file, std::string_view name, int flags, bool mayCreate) {
  OsPlace place;
  int rc = OsOpenForWriting(name, flags, &place, &file.Io.Fd, mayCreate);
  OsLeavePlace(&place);
  if (rc != 0) return FailTextOpen(file, rc);
  file.Io.OwnsFd = true;
  rc = ClassifyOutput(file);
  if (rc != 0) return FailTextOpen(file, rc);
  file.Io.State = TextState::Writing;
}

}  // namespace

void CreateText(TextFile& file, std::string_view name) {
  ResetTextFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDOUT_FILENO, TextState::Writing);
    return;
  }
  OpenForWritingOnly(file, name, O_WRONLY | O_CREAT | O_APPEND, true);
}

void OpenTextAppend(TextFile& file, std::string_view name, bool mayCreate) {
  ResetTextFile(file);
  if (name.empty()) {
    UseStandardStream(file, STDOUT_FILENO, TextState::Writing);
    return;
  }
  // A FIFO or device is opened for writing only: reading its tail would
  // wait for data, and holding it open for reading would keep a FIFO's
  // reader from ever seeing the end.
  OsFileInfo info;
  if (OsPathInfo(name, &info) && !info.IsRegular)
    return OpenForWritingOnly(file, name, O_WRONLY, mayCreate);
  int rc = OpenLockedForAppend(file, name, mayCreate);
  if (rc == 0) rc = OsFileInfoOf(file.Io.Fd, &info);
  // A regular file that turned into something else since the test above.
  if (rc == 0 && !info.IsRegular) rc = kAccessDenied;
  if (rc == 0) rc = ReadTail(file, info.Size);
  if (rc != 0) return FailTextOpen(file, rc);
  file.Io.Appending = true;
  file.Io.State = TextState::Writing;
}

std::string_view AppendTail(const TextFile& file) { return file.Io.Tail; }

Charset AppendCharset(const TextFile& file) { return file.Io.TailCharset; }

std::string ReadAppendTail(std::string_view name) {
  // Read only: nothing is decided by it that the append does not check
  // again under its lock. Without waiting, as a FIFO put in its place would.
  int fd = -1;
  if (name.empty() || OsOpen(name, O_RDONLY | O_NONBLOCK, &fd) != 0) return {};
  OsFileInfo info;
  std::string tail;
  off_t tailStart = 0;
  bool read = OsFileInfoOf(fd, &info) == 0 && info.IsRegular &&
              ReadLastBytes(fd, info.Size, kLineEndWindow + 1, &tail, &tailStart) == 0;
  OsClose(fd, false);
  if (!read) return {};
  return std::string(TailBefore(tail, AppendPointIn(tail)));
}

bool AppendContinuesLine(const TextFile& file) {
  if (file.Io.Tail.empty()) return false;
  char last = file.Io.Tail.back();
  return last != '\r' && last != '\n';
}

void WriteText(TextFile& file, std::string_view text) { PutBytes(file, text, true); }

void WriteLineEnd(TextFile& file) { PutBytes(file, file.Io.LfLineEnds ? "\n" : "\r\n", false); }

void UseStandardStream(TextFile& file, int fd, TextState state) {
  file.Io.Fd = fd;
  file.Io.OwnsFd = false;
  file.Io.State = state;
  if (state == TextState::Writing) SetFileResult(ClassifyOutput(file));
}

void CloseWrittenText(TextFile& file) {
  WriteOutBuffer(file);
  // The end-of-file mark and what followed it give way only now that the
  // lines have gone out behind it; a file that nothing was appended to
  // stays as it was.
  bool wrote = file.Io.WritePos > file.Io.AppendStart;
  if (file.Io.Appending && !file.Io.WriteFailed && wrote && OverMark(file)) {
    int rc = CoverMark(file);
    if (rc != 0) {
      file.Io.WriteFailed = true;
      SetFileResult(rc);
    }
  }
  if (file.Io.Appending && file.Io.WriteFailed) PutBack(file, file.Io.Fd);
  if (file.Io.OwnsFd) {
    // A failing close() can mean the bytes never reached the file: it is
    // put back through a duplicate held across the close, never by opening
    // its name again (which someone may have pointed elsewhere meanwhile).
    int spare = -1;
    bool keepSpare =
        file.Io.Appending && !file.Io.WriteFailed && OsDuplicate(file.Io.Fd, &spare) == 0;
    int rc = OsClose(file.Io.Fd, true);
    if (rc != 0) {
      SetFileResult(rc);
      if (keepSpare) PutBack(file, spare);
    }
    if (keepSpare) OsClose(spare, true);
  }
  if (file.Io.SignalsHeld) OsReleaseSignals();
  file.Io.SignalsHeld = false;
  file.Io.Fd = -1;
  file.Io.State = TextState::Closed;
  file.Io.Len = 0;
  file.Io.Pos = 0;
}
