#include "config/compiled_config.h"

#include <cstring>

#include "config/config_entry.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/record_file.h"
#include "run/run_control.h"

namespace {

constexpr std::size_t kLargestConfig = kMaxEntries * kEntryRecordSize;

// The whole file, and one byte more, which tells a file of more records
// than the table has slots. Untouched pages of it cost nothing.
std::uint8_t gConfigBytes[kLargestConfig + 1];

[[noreturn]] void FailInvalid() {
  FailWith("the configuration files are invalid, try recompiling");
}

}  // namespace

void LoadCompiledConfig(std::string_view path) {
  RecordFile file;
  OpenRecordFile(file, path, kEntryRecordSize);
  // Both callers have just found the file to exist; only a file that has
  // gone since then is asked about again.
  if (PendingFileResult() != 0 && !FileExists(path))
    FailWith("can not find compiled config file \"", path, "\"");
  CheckFileResult();
  // One read takes the file whole, so its records are one consistent state
  // of it, however it changes meanwhile.
  std::size_t size = ReadRecordBytes(file, gConfigBytes, sizeof gConfigBytes);
  if (TakeFileResult() != 0) FailWith("can't read configuration files");
  // More records than the table has slots: refused before any is stored.
  if (size > kLargestConfig) FailInvalid();
  EntryCount = static_cast<EntryCountInt>(size / kEntryRecordSize);
  int slot = 1;
  for (std::size_t at = 0; at + kEntryRecordSize <= size; at += kEntryRecordSize) {
    ConfigEntry entry;
    std::memcpy(entry.Bytes, gConfigBytes + at, kEntryRecordSize);
    // A record goes into its slot only once it is sound.
    if (!EntryLengthsValid(entry)) FailInvalid();
    StoreEntry(slot++, entry);
  }
  // The file ends inside a record: the records before it have been stored.
  if (size % kEntryRecordSize != 0) FailInvalid();
  CloseRecordFile(file);
  CheckFileResult();
}

void WriteCompiledConfig(std::string_view path) {
  RecordFile file;
  CreateRecordFile(file, path, kEntryRecordSize);
  CheckFileResult();
  for (int slot = 1; slot <= EntryCount; ++slot) {
    WriteRecord(file, EntryTable[slot]->Bytes);
    CheckFileResult();
  }
  CloseRecordFile(file);
  CheckFileResult();
}
