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
  int Fd = -1;              // what is read
  bool OwnsFd = false;      // false for the standard streams and a rewrite's file
  bool IsTerminal = false;  // records are shown as code page 437 text
  bool Rewriting = false;   // records written go to Rewritten, whose close puts them in place
  std::uint32_t RecordSize = 0;
  off_t Position = 0;
  Rewrite Rewritten;
};

/// Opens an existing file for reading at position 0; a missing file leaves 2.
/// It is opened for reading only, so a read-only file (a shared one owned by
/// another user) can be read, and held with a shared lock against a rewrite
/// in place until it is closed. "" reads standard input.
void OpenRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize);

/// Creates the file, or replaces it when it exists: the records take the
/// old ones' place only when the file is closed whole (rewrite.h, which
/// keeps an old file of up to `largest` bytes, the most such a file holds,
/// whole while it rewrites it in place). Position 0. "" writes to standard
/// output. An existing FIFO or regular file another user planted in a
/// sticky directory that others may write leaves 5, as the kernel's
/// protected FIFOs and regular files rule would refuse it to a create.
void CreateRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize,
                      off_t largest);

/// For a created file: true when its records are to replace an existing
/// regular file, not make a new one or go to a device, a pipe or standard
/// output.
bool ReplacesExistingFile(const RecordFile& file);

/// For a created file that replaces an existing one: reads up to `size`
/// bytes of that file from `offset` on, through the descriptor held, and
/// returns how many were read (fewer only at its end). A failure leaves its
/// error number.
std::size_t ReadReplacedBytes(RecordFile& file, void* block, std::size_t size, off_t offset);

/// Opens an existing file to read it and then write it anew, locked against
/// every other writer from now until it is closed: ReadRecordBytes reads
/// what is there, and after StartRewritingRecords the records written replace it
/// when it is closed, provided the name still leads to this file (`largest`
/// as for CreateRecordFile). A missing file leaves 2, one the user may not
/// write 5.
void OpenRecordFileForRewrite(RecordFile& file, std::string_view name, std::uint32_t recordSize,
                              off_t largest);

/// Turns a file opened for rewriting from reading to writing, at position 0.
void StartRewritingRecords(RecordFile& file);

/// Reads up to `size` bytes from the position with a single read, for a
/// file read whole: a regular file gives fewer bytes than asked only at its
/// end. Returns the number read; a failure leaves its error number.
std::size_t ReadRecordBytes(RecordFile& file, void* block, std::size_t size);

/// Writes one record at the position; a short write leaves 101.
void WriteRecord(RecordFile& file, const void* block);

/// Closes the file; for a created file this is when its records replace the
/// old file. Closing a file that is not open leaves 103.
void CloseRecordFile(RecordFile& file);
