// The text configuration parser on arbitrary text.
//
// The parse is compared with a model of the compiler's rules (value lines,
// groups of three, the caps of 255, 30 and 160 bytes, no file name of a set
// beyond 70, the quantity conversion, the line count of an existing tagline
// file, no entry without a name or a file name, no 257th entry): the same
// outcome, the same entries.
// Every entry has a name and a file name within their fields, Active 1 and
// zero bytes everywhere else; written with WriteCompiledConfig and loaded
// back, the table is the same record for record.
//
// The routine runs in a directory of its own, holding nothing but the text
// configuration, so the tagline file names it tests resolve there. An input
// whose lines could name a file outside it (a line beginning with "/" or
// "~/", or any "..") is passed over: a device or a file of unbounded size
// there would only stall the fuzzer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/compiled_config.h"
#include "config/compiler.h"
#include "config/config_entry.h"
#include "files/file_exists.h"
#include "fuzz_support.h"
#include "support/line_model.h"

namespace {

constexpr std::size_t kValueLineCapacity = 255;
constexpr std::size_t kQuantityCapacity = 160;

// Out of the coverage, so that an input passed over adds nothing to the
// corpus.
FUZZ_MODEL bool CouldLeaveTheDirectory(std::string_view text) {
  if (text.find("..") != std::string_view::npos) return true;
  // The first line begins after a byte-order mark, if there is one.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool lineStart = i == 0 || text[i - 1] == '\r' || text[i - 1] == '\n';
    // "/" begins an absolute name, "~/" a name under the home directory.
    if (lineStart && (text[i] == '/' || text.substr(i).starts_with("~/"))) return true;
  }
  return false;
}

// The quantity line as a number: an optional sign, then decimal digits and
// nothing else, within the signed 32-bit range.
std::optional<std::int32_t> ModelQuantity(std::string_view line) {
  std::size_t i = 0;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i == line.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    value = value * 10 + (line[i] - '0');
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0))
      return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// ReadConfigLine over the model's lines.
std::string ModelConfigLine(model::LineReader& file) {
  bool passedOver = false;
  for (;;) {
    std::string line = file.ReadLine(kValueLineCapacity);
    bool passOver = (!line.empty() && line[0] == ';') || (line.empty() && passedOver);
    if (!passOver || file.AtEnd()) return line;
    passedOver = true;
  }
}

struct ExpectedEntry {
  std::string Name;
  std::string FileName;
  std::int32_t Quantity = 0;
};

struct Expected {
  bool Ended = false;
  bool RuntimeError = false;  // ended with the runtime error line: any status but 255
  int Status = 0;
  std::vector<ExpectedEntry> Entries;
};

// What ParseTextConfig must do with the text; run in the same directory.
Expected ModelParse(std::string_view text) {
  const std::vector<std::string> lines = model::SplitLines(text);
  Expected expected;

  model::LineReader first(lines);
  std::size_t valueLines = 0;
  for (; !first.AtEnd(); ++valueLines) ModelConfigLine(first);
  if (valueLines / 3 == 0) {
    expected.Ended = true;
    expected.Status = 255;
    return expected;
  }

  model::LineReader second(lines);
  while (!second.AtEnd()) {
    ExpectedEntry entry;
    entry.Name = ModelConfigLine(second).substr(0, kNameCapacity);
    std::string fileNameLine = ModelConfigLine(second);
    // A set's file name that would be stored cut ends the compile.
    if (fileNameLine.size() > kFileNameCapacity && !entry.Name.empty()) {
      expected.Ended = true;
      expected.Status = 255;
      return expected;
    }
    entry.FileName = fileNameLine.substr(0, kFileNameCapacity);
    // Which names exist is the file facilities' business, tested on their
    // own; the compiler must act on the answer.
    bool exists = FileExists(entry.FileName);
    std::optional<std::int32_t> quantity =
        ModelQuantity(ModelConfigLine(second).substr(0, kQuantityCapacity));
    entry.Quantity = quantity.value_or(0);
    if (exists && entry.Quantity == 0) {
      struct stat info;
      std::string content;
      if (stat(entry.FileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
          !fuzz::ReadFile(entry.FileName, &content)) {
        // A wildcard name that matches a file but is no file itself: the
        // count cannot open it.
        expected.Ended = true;
        expected.RuntimeError = true;
        return expected;
      }
      std::size_t count = model::SplitLines(content).size();
      entry.Quantity =
          static_cast<std::int32_t>(count < std::size_t{std::numeric_limits<std::int32_t>::max()}
                                        ? count
                                        : std::numeric_limits<std::int32_t>::max());
    }
    if (entry.Name.empty() || entry.FileName.empty()) continue;
    if (expected.Entries.size() == static_cast<std::size_t>(kMaxEntries)) {
      expected.Ended = true;
      expected.Status = 255;
      expected.Entries.clear();
      return expected;
    }
    expected.Entries.push_back(entry);
  }
  return expected;
}

// The record as MakeEntry writes it: zero bytes after the strings, Active 1,
// Reserved zero.
void CheckRecordForm(const ConfigEntry& entry) {
  std::uint8_t nameLength = entry.Bytes[kNameOffset];
  std::uint8_t fileNameLength = entry.Bytes[kFileNameOffset];
  FUZZ_CHECK(nameLength >= 1 && nameLength <= kNameCapacity);
  FUZZ_CHECK(fileNameLength >= 1 && fileNameLength <= kFileNameCapacity);
  for (std::size_t i = kNameOffset + 1 + nameLength; i < kFileNameOffset; ++i)
    FUZZ_CHECK(entry.Bytes[i] == 0);
  for (std::size_t i = kFileNameOffset + 1 + fileNameLength; i < kQuantityOffset; ++i)
    FUZZ_CHECK(entry.Bytes[i] == 0);
  FUZZ_CHECK(entry.Bytes[kActiveOffset] == 1);
  for (std::size_t i = 0; i < kReservedSize; ++i) FUZZ_CHECK(entry.Bytes[kReservedOffset + i] == 0);
}

class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : back_(open(".", O_RDONLY | O_DIRECTORY)) {
    FUZZ_CHECK(back_ >= 0 && chdir(dir.c_str()) == 0);
  }
  ~InDirectory() {
    if (fchdir(back_) != 0) std::abort();
    close(back_);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int back_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PinArtifactPrefix(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietConsole();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (CouldLeaveTheDirectory(text)) return 0;

  static const std::string inputName = "QUIP.TXT";
  static const std::string inputDir = fuzz::TempPath("in", "");
  static const std::string input = fuzz::TempPath("in", inputName);
  static const std::string output = fuzz::TempPath("out", "QUIP.CFG");
  fuzz::ResetRun();
  fuzz::WriteFile(input, data, size);
  gSettings.DebugMode = true;  // the debug lines are rendered too

  fuzz::DescriptorWatch descriptors;
  Expected expected;
  fuzz::Outcome parse;
  {
    InDirectory there(inputDir);
    expected = ModelParse(text);
    parse = fuzz::RunUntilEnd([] { ParseTextConfig(inputName); });
  }

  FUZZ_CHECK(EntryCount >= 0 && EntryCount <= kMaxEntries);
  for (int slot = EntryCount + 1; slot <= kMaxEntries; ++slot)
    FUZZ_CHECK(EntryTable[slot] == nullptr);
  FUZZ_CHECK(parse.Ended == expected.Ended);
  if (expected.Ended) {
    if (expected.RuntimeError)
      FUZZ_CHECK(parse.Status != 0 && parse.Status != 255);
    else
      FUZZ_CHECK(parse.Status == expected.Status);
    fuzz::ResetRun();
    return 0;
  }

  FUZZ_CHECK(descriptors.Opened() == 0);
  FUZZ_CHECK(PendingFileResult() == 0);
  FUZZ_CHECK(static_cast<std::size_t>(EntryCount) == expected.Entries.size());
  std::vector<ConfigEntry> parsed;
  for (int slot = 1; slot <= EntryCount; ++slot) {
    FUZZ_CHECK(EntryTable[slot] != nullptr);
    const ConfigEntry& entry = *EntryTable[slot];
    const ExpectedEntry& want = expected.Entries[static_cast<std::size_t>(slot - 1)];
    CheckRecordForm(entry);
    FUZZ_CHECK(EntryName(entry) == want.Name);
    FUZZ_CHECK(EntryFileName(entry) == want.FileName);
    FUZZ_CHECK(EntryQuantity(entry) == want.Quantity);
    parsed.push_back(entry);
  }

  // Stored and loaded back: the same records.
  fuzz::Outcome write = fuzz::RunUntilEnd([] { WriteCompiledConfig(output); });
  FUZZ_CHECK(!write.Ended);
  struct stat info;
  FUZZ_CHECK(stat(output.c_str(), &info) == 0);
  FUZZ_CHECK(static_cast<std::size_t>(info.st_size) == parsed.size() * kEntryRecordSize);
  fuzz::ResetTable();
  fuzz::Outcome load = fuzz::RunUntilEnd([] { LoadCompiledConfig(output); });
  FUZZ_CHECK(!load.Ended);
  FUZZ_CHECK(static_cast<std::size_t>(EntryCount) == parsed.size());
  for (int slot = 1; slot <= EntryCount; ++slot)
    FUZZ_CHECK(std::memcmp(EntryTable[slot]->Bytes,
                           parsed[static_cast<std::size_t>(slot - 1)].Bytes,
                           kEntryRecordSize) == 0);
  FUZZ_CHECK(descriptors.Opened() == 0);

  fuzz::ResetRun();
  return 0;
}
