// Text files read and written line by line.
//
// Reading: a line ends at CR, at CR LF, or at a lone LF. Ctrl-Z and the
// physical end of the file end the data: after a Ctrl-Z nothing more is ever
// read, and reading at the end gives the empty line however often it is
// repeated. A line longer than the capacity asked for keeps its first
// capacity-many bytes and counts as one line. A UTF-8 byte-order mark as the
// first bytes of a file opened by name is passed over: line 1 is the line
// after it. Only regular files are read (and standard input): any other
// file is one that does not exist.
//
// Writing collects bytes in the buffer, written out when it is full and when
// the file is closed; a file that is not a regular file (the terminal, a
// pipe, a device) is written out at the end of every write operation. The
// empty name is the process's standard input or output.
//
// Appending to a regular file changes the file the user named, whole or not
// at all, also when several runs append at once: it is locked from the open
// to the close, found as the protected-links rule would find it, and put
// back byte for byte through the descriptor held when anything fails.
//
// Every operation leaves a failure in FileResult (file_result.h); none of
// them reports it otherwise.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/text_charset.h"

// Large enough that reading costs few system calls, small enough to stay in
// the processor's cache while it is scanned.
inline constexpr std::size_t kTextBufferSize = 128 * 1024;

// The first bytes of a file are read in smaller pieces into the start of the
// buffer. A page of the buffer costs a page fault the first time the kernel
// copies into it, several times what a read call costs, and most tagline
// files are short and read only in part: a file that goes on beyond the
// first pieces is read a whole buffer at a time.
inline constexpr std::size_t kFirstReadSize = 4 * 1024;
inline constexpr std::uint64_t kFirstReadsSpan = 64 * 1024;

/// Bytes examined for an end-of-file mark when a file is opened for appending.
inline constexpr std::size_t kEndOfFileMarkWindow = 128;

/// Bytes before the point where appending starts that are looked at for the
/// file's line end, and kept for the caller to look at (AppendTail).
inline constexpr std::size_t kLineEndWindow = 4096;

/// Bytes before that point whose character set is judged (AppendCharset):
/// enough for the last messages of a long thread, and read once, with the
/// bytes above.
inline constexpr std::size_t kCharsetWindow = 64 * 1024;

enum class TextState : std::uint8_t { Closed, Reading, Writing };

// Everything about a text file but its buffer's bytes, so that a reset
// puts a file back to a closed one's with one assignment and leaves the
// buffer as it is: a page of it is touched only when a read fills it.
struct TextFileState {
  TextState State = TextState::Closed;
  int Fd = -1;
  bool OwnsFd = false;          // false for the standard streams, which stay open
  bool IsDevice = false;        // not a regular file: written out after every operation
  bool IsTerminal = false;      // bytes are shown as text, never as control sequences
  bool AtPhysicalEnd = false;   // reading: read() has reported the end
  bool AtFileStart = false;     // reading: nothing read yet of a file opened by name
  std::uint64_t BytesRead = 0;  // reading: bytes read() has given so far
  bool LfLineEnds = true;       // writing: LF, or CR LF to match the file's own line ends
  bool WriteFailed = false;     // a write-out has failed since the file was opened
  // Appending to a regular file: where the lines go and what puts it back.
  bool Appending = false;
  bool SignalsHeld = false;  // from the first write-out to the close
  off_t AppendStart = 0;     // where writing began: the end-of-file mark, or the end
  off_t WritePos = 0;        // where the next write-out goes
  off_t OldSize = 0;         // the file's size when it was opened
  std::string OldBytes;      // its bytes from AppendStart to OldSize (the mark and after)
  char MarkCover = 0;        // over a mark: the first byte appended, which goes in last
  std::string Tail;          // up to kLineEndWindow bytes before AppendStart
  Charset TailCharset = Charset::Unknown;  // of up to kCharsetWindow bytes before it
  std::size_t Pos = 0;                     // reading: next byte; writing: unused
  std::size_t Len = 0;                     // bytes held in Buffer
};

struct TextFile {
  TextFileState Io;
  unsigned char Buffer[kTextBufferSize];
};

/// Opens an existing regular file for reading from its first byte, or from
/// the byte after a UTF-8 byte-order mark; a missing file, or one that is not
/// a regular file (a FIFO, a device), leaves 2. It is opened without
/// waiting, so a FIFO put in a file's place cannot hold the run. "" reads
/// standard input, from where it stands.
void OpenTextRead(TextFile& file, std::string_view name);

/// Opens for reading, from its first byte, the regular file that `appended`
/// holds open for appending (OpenTextAppend), so that what is read is the
/// file being appended to under its lock, whatever its name leads to by now.
/// Anything else to read leaves 104. Read it before anything is written.
void OpenTextReadAppended(TextFile& file, const TextFile& appended);

/// Creates the file when it does not exist, for writing. An existing file is
/// never emptied (another run may have made it and appended to it a moment
/// ago): what is written goes after its contents. "" writes to standard
/// output.
void CreateText(TextFile& file, std::string_view name);

/// Opens an existing file for writing after its present contents; a missing
/// file leaves 2 and nothing is created. A regular file is locked against
/// every other run until it is closed (a lock not granted within
/// kLockWaitSeconds ends the run through FailWith). Writing starts at the
/// first Ctrl-Z among its last 128 bytes, or at its end; nothing is cut
/// until the lines have been written, and at every moment the file read up
/// to its first Ctrl-Z is its old text or its new one, also for a process
/// killed part way. Lines end as the file's own last line end within 4 KiB
/// before that point does: a lone LF gives LF, a CR LF or a lone CR gives
/// CR LF; where there is none (a new or empty file, a device, a pipe), LF.
/// "" writes to standard output. A FIFO without a reader leaves 6 (ENXIO):
/// no open waits for one. A run that may create the file (`mayCreate`, and
/// CreateText) opens it as the kernel's protected FIFOs and regular files
/// rule says, whatever the system's setting: in a sticky directory that
/// others may write, a FIFO or regular file that belongs neither to the
/// running user nor to the directory's owner leaves 5.
void OpenTextAppend(TextFile& file, std::string_view name, bool mayCreate = false);

/// For a file opened for appending: the bytes before the point where the
/// appended lines go (at most kLineEndWindow of them).
std::string_view AppendTail(const TextFile& file);

/// For a file opened for appending: the character set of the text before
/// the point where the appended lines go (its last kCharsetWindow bytes at
/// most, text_charset.h). Not known for a new or empty file, for standard
/// output, and for anything that is no regular file (a pipe, a FIFO, a
/// device), which is never read.
Charset AppendCharset(const TextFile& file);

/// What AppendTail would give once the regular file `name` were opened for
/// appending, read without opening it for writing or taking its lock: for
/// a look before anything is decided. Empty when it is no regular file or
/// cannot be read.
std::string ReadAppendTail(std::string_view name);

/// True when the text before that point does not end with a line end and is
/// not empty: the appended lines would continue its last line.
bool AppendContinuesLine(const TextFile& file);

/// The next line, at most `capacity` bytes.
std::string ReadLine(TextFile& file, std::size_t capacity);

/// Skips up to `count` lines, stopping at the end of the data; returns how
/// many were skipped. Skipping n lines moves as n calls of ReadLine would.
std::uint64_t SkipLines(TextFile& file, std::uint64_t count);

/// The bytes buffered from the next one on, reading more when none is left:
/// for a reader that takes a file's bytes as they are, Ctrl-Z included.
/// Empty at the physical end and after a failure (left in FileResult).
std::string_view BufferedBytes(TextFile& file);

/// At least `count` (at most kFirstReadSize) bytes from the next one on,
/// or all that the file still has, buffered and not taken: for a look at
/// the start of a file before it is read.
std::string_view PeekBytes(TextFile& file, std::size_t count);

/// Takes `count` of the bytes that BufferedBytes or PeekBytes gave.
void PassBytes(TextFile& file, std::size_t count);

/// True when reading stopped at a Ctrl-Z, which ends the data.
bool TextStoppedAtMark(const TextFile& file);

/// True when the data is used up: no byte left, or the next byte is Ctrl-Z.
bool TextAtEnd(TextFile& file);

/// Writes the bytes of the text, nothing else.
void WriteText(TextFile& file, std::string_view text);

/// Writes a line end: LF, or CR LF for a file whose own line ends are so.
void WriteLineEnd(TextFile& file);

/// Writes out what the buffer holds and closes. A failed write-out or close()
/// is left in FileResult. A regular file opened for appending whose lines did
/// not all reach it is put back as it was before it was opened, through the
/// descriptor that was held: its old bytes from the end-of-file mark on
/// written back and its old length restored.
void CloseText(TextFile& file);
