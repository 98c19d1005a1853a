#include "config/compiler.h"

#include <cstdint>

#include "config/compiled_config.h"
#include "config/config_entry.h"
#include "config/count_lines.h"
#include "config/quantity.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "run/console.h"
#include "run/pad_right.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

constexpr std::size_t kConfigLineCapacity = 255;
constexpr std::size_t kQuantityLineCapacity = 160;

// Made at its first use, as CountLines' file is.
TextFile& ConfigFile() {
  static TextFile file;
  return file;
}

// A group of three value lines, as read.
struct ConfigGroup {
  std::string Name;
  std::string FileName;
  std::int32_t Quantity = 0;
};

std::uint32_t CountValueLines(TextFile& file) {
  std::uint32_t count = 0;
  while (!TextAtEnd(file)) {
    CheckFileResult();
    ReadConfigLine(file);
    ++count;
  }
  CheckFileResult();
  return count;
}

void WarnConversion(std::size_t position, std::string_view line) {
  ConsoleWrite("WARNING: numeric conversion at position");
  ConsoleWriteNumber(static_cast<std::int64_t>(position));
  ConsoleLine(" of \"", line, "\"");
}

ConfigGroup ReadGroup(TextFile& file) {
  ConfigGroup group;
  group.Name = ReadConfigLine(file).substr(0, kNameCapacity);
  group.FileName = ReadConfigLine(file).substr(0, kFileNameCapacity);
  bool fileExists = FileExists(group.FileName);
  if (!fileExists) ConsoleLine("WARNING: tagline file \"", group.FileName, "\" does not exist");
  std::string quantityLine = ReadConfigLine(file).substr(0, kQuantityLineCapacity);
  QuantityConversion conversion = ConvertQuantity(quantityLine);
  if (conversion.Converted)
    group.Quantity = conversion.Value;
  else
    WarnConversion(conversion.FailPosition, quantityLine);
  // A quantity left to the program is the file's line count.
  if (fileExists && group.Quantity == 0) group.Quantity = CountLines(group.FileName);
  return group;
}

void WriteEntryDebugLine(const ConfigGroup& group) {
  ConsoleWrite("DEBUG: ");
  ConsoleWrite(QuotedNameColumn(group.Name));
  ConsoleWriteNumber(group.Quantity);
  ConsoleLineEnd();
}

}  // namespace

std::string ReadConfigLine(TextFile& file) {
  bool passedOver = false;
  for (;;) {
    std::string line = ReadLine(file, kConfigLineCapacity);
    CheckFileResult();
    bool passOver = line.starts_with(';') || (line.empty() && passedOver);
    if (!passOver) return line;
    bool atEnd = TextAtEnd(file);
    CheckFileResult();
    if (atEnd) return line;
    passedOver = true;
  }
}

void ParseTextConfig(std::string_view path) {
  if (!FileExists(path)) FailWith("can not find text config file \"", path, "\"");
  TextFile& file = ConfigFile();
  OpenTextRead(file, path);
  CheckFileResult();
  if (CountValueLines(file) / 3 == 0) FailWith("text config must contain atleast 1 full entry");
  OpenTextRead(file, path);  // back to the first line
  CheckFileResult();
  int kept = 0;
  while (!TextAtEnd(file)) {
    CheckFileResult();
    ConfigGroup group = ReadGroup(file);
    if (group.Name.empty() || group.FileName.empty()) continue;
    if (gSettings.DebugMode) WriteEntryDebugLine(group);
    // Dropping sets silently would lose them: refuse before anything is written.
    if (kept == kMaxEntries) FailWith("text config has more than 256 entries");
    StoreEntry(++kept, MakeEntry(group.Name, group.FileName, group.Quantity));
    EntryCount = static_cast<EntryCountInt>(kept);
  }
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
}

void CompileConfig(std::size_t position) {
  std::string_view input = Argument(position + 1);
  std::string_view output = Argument(position + 2);
  SetWholeAttr(kCyan);
  ConsoleWrite("Compiling \"");
  ConsoleWrite(input);
  ConsoleLine("\" \xC4\xC4> \"", output, "\" ...");
  if (!FileExists(input)) FailWith("input file not found");
  ParseTextConfig(input);
  ConsoleWrite("Writing ");
  ConsoleWriteNumber(EntryCount);
  ConsoleLine(" entries to \"", output, "\" ...");
  WriteCompiledConfig(output);
  ExitProgram(0);
}
