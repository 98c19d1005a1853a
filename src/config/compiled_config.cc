#include "config/compiled_config.h"

#include "config/config_entry.h"
#include "files/error_numbers.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/record_file.h"
#include "run/run_control.h"

namespace {

constexpr off_t kLargestConfig = kMaxEntries * static_cast<off_t>(kEntryRecordSize);

[[noreturn]] void FailInvalid() {
  FailWith("the configuration files are invalid, try recompiling");
}

// Fills the table from the records of an open file.
void LoadRecords(RecordFile& file) {
  // More records than the table has slots: refused before any is read.
  off_t size = RecordFileSize(file);
  CheckFileResult();
  if (size > kLargestConfig) FailInvalid();
  EntryCount = static_cast<EntryCountInt>(size / static_cast<off_t>(kEntryRecordSize));
  int slot = 1;
  while (!RecordFileAtEnd(file)) {
    CheckFileResult();
    ConfigEntry entry;
    ReadRecord(file, &entry);
    int result = TakeFileResult();
    if (result == kDiskReadError) FailInvalid();
    if (result != 0) FailWith("can't read configuration files");
    // A record goes into its slot only once it is whole and sound.
    if (slot > kMaxEntries || !EntryLengthsValid(entry)) FailInvalid();
    StoreEntry(slot++, entry);
  }
  CheckFileResult();
}

void WriteEntries(RecordFile& file) {
  for (int slot = 1; slot <= EntryCount; ++slot) {
    WriteRecord(file, EntryTable[slot]->Bytes);
    CheckFileResult();
  }
  CloseRecordFile(file);
  CheckFileResult();
}

}  // namespace

void LoadCompiledConfig(std::string_view path) {
  if (!FileExists(path)) FailWith("can not find compiled config file \"", path, "\"");
  RecordFile file;
  OpenRecordFile(file, path, kEntryRecordSize);
  CheckFileResult();
  LoadRecords(file);
  CloseRecordFile(file);
  CheckFileResult();
}

void LoadCompiledConfigForRewrite(std::string_view path, RecordFile& file) {
  if (!FileExists(path)) FailWith("can not find compiled config file \"", path, "\"");
  OpenRecordFileForRewrite(file, path, kEntryRecordSize);
  CheckFileResult();
  LoadRecords(file);
}

void WriteCompiledConfig(std::string_view path) {
  RecordFile file;
  CreateRecordFile(file, path, kEntryRecordSize);
  CheckFileResult();
  WriteEntries(file);
}

void WriteCompiledConfigBack(RecordFile& file) {
  StartRewritingRecords(file);
  CheckFileResult();
  WriteEntries(file);
}
