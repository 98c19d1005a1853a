// Text files read and written line by line.
//
// Reading: a line ends at CR, at CR LF, or at a lone LF. Ctrl-Z and the
// physical end of the file end the data: after a Ctrl-Z nothing more is ever
// read, and reading at the end gives the empty line however often it is
// repeated. A line longer than the capacity asked for keeps its first
// capacity-many bytes and counts as one line.
//
// Writing collects bytes in the buffer, written out when it is full and when
// the file is closed; a file that is not a regular file (the terminal, a
// pipe, a device) is written out at the end of every write operation. The
// empty name is the process's standard input or output.
//
// Every operation leaves a failure in FileResult (file_result.h); none of
// them reports it otherwise.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

enum class TextState : std::uint8_t { Closed, Reading, Writing };

struct TextFile {
  TextState State = TextState::Closed;
  int Fd = -1;
  bool OwnsFd = false;          // false for the standard streams, which stay open
  bool IsDevice = false;        // not a regular file: written out after every operation
  bool IsTerminal = false;      // bytes are shown as text, never as control sequences
  bool AtPhysicalEnd = false;   // reading: read() has reported the end
  std::uint64_t BytesRead = 0;  // reading: bytes read() has given so far
  bool LfLineEnds = false;      // writing: line ends are LF, to match the file's own
  bool WriteFailed = false;     // a write-out has failed since the file was opened
  // Appending to a regular file: what puts it back as it was.
  bool Appending = false;
  std::string Name;
  off_t AppendStart = 0;  // where writing began: the mark, or the old end
  std::string CutBytes;   // the bytes cut at the end-of-file mark
  std::size_t Pos = 0;    // reading: next byte; writing: unused
  std::size_t Len = 0;    // bytes held in Buffer
  unsigned char Buffer[kTextBufferSize];
};

/// Opens an existing file for reading from its first byte; a missing file
/// leaves 2. "" reads standard input.
void OpenTextRead(TextFile& file, std::string_view name);

/// Creates the file for writing, or empties it when it exists. "" writes to
/// standard output.
void CreateText(TextFile& file, std::string_view name);

/// Opens an existing file for writing after its present contents; a missing
/// file leaves 2 and nothing is created. For a regular file the first Ctrl-Z
/// among its last 128 bytes is cut off with everything after it, and writing
/// starts there. Lines then end as the file's own last line end does (a lone
/// LF gives LF, anything else CR LF). "" writes to standard output.
void OpenTextAppend(TextFile& file, std::string_view name);

/// The next line, at most `capacity` bytes.
std::string ReadLine(TextFile& file, std::size_t capacity);

/// Skips up to `count` lines, stopping at the end of the data; returns how
/// many were skipped. Skipping n lines moves as n calls of ReadLine would.
std::uint64_t SkipLines(TextFile& file, std::uint64_t count);

/// True when the data is used up: no byte left, or the next byte is Ctrl-Z.
bool TextAtEnd(TextFile& file);

/// Writes the bytes of the text, nothing else.
void WriteText(TextFile& file, std::string_view text);

/// Writes a line end: CR LF, or LF for a file whose own line ends are LF.
void WriteLineEnd(TextFile& file);

/// Writes out what the buffer holds and closes. A failed write-out or close()
/// is left in FileResult. A regular file opened for appending whose write-out
/// failed at any point is put back as it was before it was opened: cut back
/// and the bytes cut at its end-of-file mark written back.
void CloseText(TextFile& file);
