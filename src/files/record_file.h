// Files of fixed-size records: written one whole record at a time, read
// whole with one read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "files/rewrite.h"

struct RecordFile {
  bool IsOpen = false;
  int Fd = -1;
  bool OwnsFd = false;      // false for the standard streams
  bool IsTerminal = false;  // records are shown as code page 437 text
  bool Created = false;     // made by CreateRecordFile: closing finishes the rewrite
  std::uint32_t RecordSize = 0;
  off_t Position = 0;
  Rewrite Rewriting;  // a created file: how its new contents take its place
};

/// Opens an existing file for reading at position 0; a missing file leaves 2.
/// It is opened for reading only, so a read-only file (a shared one owned by
/// another user) can be read. "" reads standard input.
void OpenRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize);

/// Creates the file, or replaces it when it exists: the records go to a new
/// file that takes the old one's place only when it is closed whole
/// (rewrite.h). Position 0. "" writes to standard output.
void CreateRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize);

/// Reads up to `size` bytes from the position with a single read, for a
/// file read whole: a regular file gives fewer bytes than asked only at its
/// end. Returns the number read; a failure leaves its error number.
std::size_t ReadRecordBytes(RecordFile& file, void* block, std::size_t size);

/// Writes one record at the position; a short write leaves 101.
void WriteRecord(RecordFile& file, const void* block);

/// Closes the file; for a created file this is when its records replace the
/// old file. Closing a file that is not open leaves 103.
void CloseRecordFile(RecordFile& file);
