#include "config/compiled_config.h"

#include "config/config_entry.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/record_file.h"
#include "run/run_control.h"

namespace {

// A whole configuration: every slot of the table filled.
constexpr std::size_t kLargestConfig = kMaxEntries * kEntryRecordSize;

[[noreturn]] void FailInvalid() {
  FailWith("the configuration files are invalid, try recompiling");
}

// After the open: both callers have just found the file to exist; only a
// file that has gone since then is asked about again.
void CheckOpened(std::string_view path) {
  if (PendingFileResult() != 0 && !FileExists(path)) {
    TakeFileResult();
    FailWithFileFailure(path, "can not find compiled config file \"", path, "\"");
  }
  CheckFileResult();
}

// Fills the table from the open file `path`.
void LoadRecords(RecordFile& file, std::string_view path) {
  // One read takes the file whole, straight into the entries' store, so its
  // records are one consistent state of it, however it changes meanwhile.
  std::size_t size = ReadRecordBytes(file, &EntryStore, sizeof EntryStore);
  if (TakeFileResult() != 0) FailWithFileFailure(path, "can't read configuration files");
  // More records than the table has slots: refused before any is placed.
  if (size > kLargestConfig) FailInvalid();
  EntryCount = static_cast<EntryCountInt>(size / kEntryRecordSize);
  for (int slot = 1; slot <= EntryCount; ++slot) {
    // A record goes into its slot only once it is sound.
    if (!EntryLengthsValid(EntryStore.Entries[slot - 1])) FailInvalid();
    PlaceStoredEntry(slot);
  }
  // The file ends inside a record: the records before it are in the table.
  if (size % kEntryRecordSize != 0) FailInvalid();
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
  RecordFile file;
  OpenRecordFile(file, path, kEntryRecordSize);
  CheckOpened(path);
  LoadRecords(file, path);
  CloseRecordFile(file);
  CheckFileResult();
}

void LoadCompiledConfigForRewrite(std::string_view path, RecordFile& file) {
  OpenRecordFileForRewrite(file, path, kEntryRecordSize, kLargestConfig);
  CheckOpened(path);
  LoadRecords(file, path);
}

void WriteCompiledConfig(std::string_view path) {
  RecordFile file;
  StartCompiledConfig(path, file);
  WriteStartedConfig(file);
}

void StartCompiledConfig(std::string_view path, RecordFile& file) {
  CreateRecordFile(file, path, kEntryRecordSize, kLargestConfig);
}

void WriteStartedConfig(RecordFile& file) {
  CheckFileResult();
  WriteEntries(file);
}

bool ReplacedFileIsCompiledConfig(RecordFile& file) {
  // A few dozen records per read: a configuration takes a few reads, and a
  // file that is none shows it in its first record.
  ConfigEntry records[64];
  for (off_t at = 0;;) {
    std::size_t got = ReadReplacedBytes(file, records, sizeof records, at);
    CheckFileResult();
    if (got % kEntryRecordSize != 0) return false;
    for (std::size_t i = 0; i < got / kEntryRecordSize; ++i)
      if (!EntryLengthsValid(records[i])) return false;
    if (got < sizeof records) return true;
    at += static_cast<off_t>(got);
  }
}

void WriteCompiledConfigBack(RecordFile& file) {
  StartRewritingRecords(file);
  CheckFileResult();
  WriteEntries(file);
}
