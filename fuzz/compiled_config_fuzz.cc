// The compiled configuration loader on arbitrary bytes.
//
// A sound file (a whole number of records, at most 256 of them, every
// length byte within its field) loads: slot i holds record i byte for byte,
// and writing the table back gives the same file. Any other file ends the
// run through FailWith (status 255). Whatever happens, the table never
// holds more than 256 entries, and no entry with a length byte beyond its
// field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "config/compiled_config.h"
#include "config/config_entry.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kLargestSound = kMaxEntries * kEntryRecordSize;  // 28416

bool IsSound(const std::uint8_t* data, std::size_t size) {
  if (size % kEntryRecordSize != 0 || size > kLargestSound) return false;
  for (std::size_t at = 0; at < size; at += kEntryRecordSize)
    if (data[at + kNameOffset] > kNameCapacity || data[at + kFileNameOffset] > kFileNameCapacity)
      return false;
  return true;
}

void CheckTableShape() {
  FUZZ_CHECK(EntryCount >= 0 && EntryCount <= kMaxEntries);
  for (int slot = 1; slot <= EntryCount; ++slot)
    FUZZ_CHECK(EntryTable[slot] == nullptr || EntryLengthsValid(*EntryTable[slot]));
  for (int slot = EntryCount + 1; slot <= kMaxEntries; ++slot)
    FUZZ_CHECK(EntryTable[slot] == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietConsole();
  static const std::string input = fuzz::TempPath("", "QUIP.CFG");
  static const std::string copy = fuzz::TempPath("", "COPY.CFG");
  fuzz::ResetRun();
  fuzz::WriteFile(input, data, size);

  fuzz::DescriptorWatch descriptors;
  fuzz::Outcome load = fuzz::RunUntilEnd([] { LoadCompiledConfig(input); });
  CheckTableShape();

  if (IsSound(data, size)) {
    FUZZ_CHECK(!load.Ended);
    FUZZ_CHECK(descriptors.Opened() == 0);
    FUZZ_CHECK(static_cast<std::size_t>(EntryCount) == size / kEntryRecordSize);
    for (int slot = 1; slot <= EntryCount; ++slot) {
      FUZZ_CHECK(EntryTable[slot] != nullptr);
      const std::uint8_t* record = data + static_cast<std::size_t>(slot - 1) * kEntryRecordSize;
      FUZZ_CHECK(std::memcmp(EntryTable[slot]->Bytes, record, kEntryRecordSize) == 0);
    }
    // Loaded and written back, a file keeps every byte.
    fuzz::Outcome write = fuzz::RunUntilEnd([] { WriteCompiledConfig(copy); });
    FUZZ_CHECK(!write.Ended);
    std::string written;
    FUZZ_CHECK(fuzz::ReadFile(copy, &written));
    FUZZ_CHECK(written.size() == size &&
               (size == 0 || std::memcmp(written.data(), data, size) == 0));
  } else {
    // Refused with the error line, never with a runtime error, and nothing
    // of it is left in the table (FailWith released it).
    FUZZ_CHECK(load.Ended && load.Status == 255);
    for (int slot = 1; slot <= kMaxEntries; ++slot) FUZZ_CHECK(EntryTable[slot] == nullptr);
  }
  FUZZ_CHECK(PendingFileResult() == 0);

  // The run would have ended with the loader's file still open.
  descriptors.CloseOpened();
  fuzz::ResetRun();
  return 0;
}
