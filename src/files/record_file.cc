#include "files/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "build/posix_files.h"
#include "build/terminal_text.h"
#include "files/file_result.h"

namespace {

constexpr int kFileNotOpen = 103;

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

void CreateRecordFile(RecordFile& file, std::string_view name, std::uint32_t recordSize) {
  StartFile(file, recordSize);
  if (name.empty()) {
    file.Fd = STDOUT_FILENO;
    file.IsOpen = true;
  } else {
    int rc = BeginRewrite(name, &file.Rewriting, &file.Fd);
    SetFileResult(rc);
    file.IsOpen = rc == 0;
    file.OwnsFd = file.IsOpen;
    file.Created = file.IsOpen;
  }
  if (file.IsOpen) file.IsTerminal = OsIsTerminal(file.Fd);
}

std::size_t ReadRecordBytes(RecordFile& file, void* block, std::size_t size) {
  if (!ReadyForRecords(file)) return 0;
  std::size_t got = 0;
  // read(2), not pread(2): the descriptor's offset is the position, as for
  // the writes, and the first call of each kind of system call costs a
  // process several times what later ones do.
  SetFileResult(OsRead(file.Fd, block, size, &got));
  file.Position += static_cast<off_t>(got);
  return got;
}

void WriteRecord(RecordFile& file, const void* block) {
  if (!ReadyForRecords(file)) return;
  std::string_view bytes(static_cast<const char*>(block), file.RecordSize);
  std::string shown;
  if (file.IsTerminal) {
    AppendCp437Text(shown, bytes);
    bytes = shown;
  }
  int rc = OsWriteAll(file.Fd, bytes.data(), bytes.size());
  if (rc == 0) file.Position += file.RecordSize;
  SetFileResult(rc);
}

void CloseRecordFile(RecordFile& file) {
  if (!ReadyForRecords(file)) return;
  if (file.OwnsFd && file.Created)
    SetFileResult(FinishRewrite(&file.Rewriting, file.Fd));
  else if (file.OwnsFd)
    SetFileResult(OsClose(file.Fd, false));
  file.IsOpen = false;
  file.Fd = -1;
}
