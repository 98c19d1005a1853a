#include "files/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "build/error_numbers.h"
#include "build/posix_files.h"
#include "build/terminal_text.h"
#include "files/file_lock.h"
#include "files/file_result.h"

namespace {

void StartFile(RecordFile& file, std::uint32_t recordSize) {
  if (file.IsOpen) CloseRecordFile(file);
  file = RecordFile{};
  file.RecordSize = recordSize;
}

void OpenNamed(RecordFile& file, std::string_view name, int flags) {
  int rc = OsOpen(name, flags, &file.Fd);
  if (rc != 0) {
    SetFileResult(rc);
    return;
  }
  file.OwnsFd = true;
  file.IsOpen = true;
  // An update that must rewrite the file in place takes it exclusively for
  // the moment it writes; a reader holds it shared, so it never reads half.
  // (A named compiled configuration is a regular file: its callers made sure.)
  SetFileResult(LockOrFail(file.Fd, name, false, OsLockRange::Contents));
}

bool ReadyForRecords(RecordFile& file) {
  if (file.IsOpen) return true;
  SetFileResult(kFileNotOpen);
  return false;
}

}  // namespace

void OpenRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize) {
  StartFile(file, recordSize);
  if (name.empty()) {
    file.Fd = STDIN_FILENO;
    file.IsOpen = true;
    return;
  }
  OpenNamed(file, name, O_RDONLY);
}

void CreateRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize,
                      off_t largest) {
  StartFile(file, recordSize);
  int rc = BeginRewrite(name, largest, &file.Rewritten, RewriteOf::UserFile, true);
  SetFileResult(rc);
  if (rc != 0) return;
  file.IsOpen = true;
  file.Rewriting = true;
  const Rewrite& rewrite = file.Rewritten;
  file.IsTerminal = rewrite.Way == RewriteWay::Direct && OsIsTerminal(rewrite.DirectFd);
}

bool ReplacesExistingFile(const RecordFile& file) {
  return file.IsOpen && file.Rewriting && RewriteTarget(file.Rewritten) >= 0;
}

std::size_t ReadReplacedBytes(RecordFile& file, void* block, std::size_t size, off_t offset) {
  if (!ReplacesExistingFile(file)) {
    SetFileResult(kFileNotOpenForInput);
    return 0;
  }
  std::size_t got = 0;
  SetFileResult(OsReadAt(RewriteTarget(file.Rewritten), block, size, offset, &got));
  return got;
}

void OpenRecordFileForRewrite(RecordFile& file, std::string_view name, std::uint32_t recordSize,
                              off_t largest) {
  StartFile(file, recordSize);
  int rc = BeginRewrite(name, largest, &file.Rewritten);
  if (rc == 0 && RewriteTarget(file.Rewritten) < 0) {
    AbandonRewrite(&file.Rewritten);
    rc = kFileNotFound;
  }
  SetFileResult(rc);
  if (rc != 0) return;
  file.Fd = RewriteTarget(file.Rewritten);
  file.IsOpen = true;
}

void StartRewritingRecords(RecordFile& file) {
  if (!ReadyForRecords(file)) return;
  file.Rewriting = true;
  file.Position = 0;
}

std::size_t ReadRecordBytes(RecordFile& file, void* block, std::size_t size) {
  if (!ReadyForRecords(file)) return 0;
  std::size_t got = 0;
  // read(2), not pread(2): the descriptor's offset is the position, and the
  // first call of each kind of system call costs a process several times
  // what later ones do.
  SetFileResult(OsRead(file.Fd, block, size, &got));
  file.Position += static_cast<off_t>(got);
  return got;
}

void WriteRecord(RecordFile& file, const void* block) {
  if (!ReadyForRecords(file)) return;
  if (!file.Rewriting) {
    SetFileResult(kFileNotOpenForOutput);
    return;
  }
  std::string_view bytes(static_cast<const char*>(block), file.RecordSize);
  std::string shown;
  if (file.IsTerminal) {
    AppendCp437Text(shown, bytes);
    bytes = shown;
  }
  int rc = RewriteWrite(&file.Rewritten, bytes);
  if (rc == 0) file.Position += file.RecordSize;
  SetFileResult(rc);
}

void CloseRecordFile(RecordFile& file) {
  if (!ReadyForRecords(file)) return;
  if (file.Rewriting)
    SetFileResult(FinishRewrite(&file.Rewritten));
  else if (file.Rewritten.TargetFd >= 0)
    AbandonRewrite(&file.Rewritten);  // read for a rewrite that never came
  else if (file.OwnsFd)
    SetFileResult(OsClose(file.Fd, false));
  file.IsOpen = false;
  file.Rewriting = false;
  file.Fd = -1;
}
