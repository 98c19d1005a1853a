#include "config/compiler.h"

#include <cstdint>

#include "config/compiled_config.h"
#include "config/config_entry.h"
#include "config/count_lines.h"
#include "config/empty_tagline_file.h"
#include "config/missing_tagline_file.h"
#include "config/quantity.h"
#include "files/file_checks.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/home_name.h"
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

// The number of the line of the text configuration read last, from 1.
std::uint32_t gConfigLine = 0;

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
  ConsoleStartMessageLine();
  ConsoleWrite("WARNING: numeric conversion at position");
  ConsoleWriteNumber(static_cast<std::int64_t>(position));
  ConsoleLine(" of \"", line, "\"");
}

// A blank line between two sets makes every later name a file name: said
// where it happens, ahead of the warnings it causes.
void WarnIfNameLineEmpty(TextFile& file, const ConfigGroup& group, std::string_view path) {
  if (!group.Name.empty()) return;
  bool atEnd = TextAtEnd(file);
  CheckFileResult();
  if (atEnd) return;
  ConsoleStartMessageLine();
  ConsoleWrite("WARNING: line ");
  ConsoleWriteNumber(gConfigLine);
  ConsoleLine(" of \"", path, "\" is empty: each set is three lines (name, file, quantity)");
}

ConfigGroup ReadGroup(TextFile& file, std::string_view path) {
  ConfigGroup group;
  group.Name = ReadConfigLine(file).substr(0, kNameCapacity);
  WarnIfNameLineEmpty(file, group, path);
  std::string fileNameLine = ReadConfigLine(file);
  // Stored cut, the name would lead nowhere and every draw fail without
  // saying why.
  if (fileNameLine.size() > kFileNameCapacity && !group.Name.empty())
    FailWith("tagline file name \"", fileNameLine,
             "\" is longer than 70 characters; use a shorter path, ~/ or a link");
  group.FileName = fileNameLine.substr(0, kFileNameCapacity);
  std::string taglineFile = ResolveHomeName(group.FileName);
  bool fileExists = FileExists(taglineFile);
  if (!fileExists) WarnTaglineFileMissing(group.FileName);
  WarnIfHoldsNoTaglines(group.FileName);
  std::string quantityLine = ReadConfigLine(file).substr(0, kQuantityLineCapacity);
  QuantityConversion conversion = ConvertQuantity(quantityLine);
  if (conversion.Converted)
    group.Quantity = conversion.Value;
  else
    WarnConversion(conversion.FailPosition, quantityLine);
  // A quantity left to the program is the file's line count.
  if (fileExists && group.Quantity == 0) group.Quantity = CountLines(taglineFile);
  return group;
}

void WriteEntryDebugLine(const ConfigGroup& group) {
  ConsoleWrite("DEBUG: ");
  ConsoleWriteNameColumn(group.Name);
  ConsoleWriteNumber(group.Quantity);
  ConsoleLineEnd();
}

// Writing the records over the user's text configuration destroys what the
// user typed, and on a terminal they are only garbage: refused before the
// parse, so nothing has been written.
void RefuseOutputOverInput(std::string_view input, std::string_view output) {
  if (OutputIsFile(output, input)) FailWith("text config and compiled config are the same file");
  // No text configuration holds a byte 0 and every compiled configuration
  // does: the two names were swapped.
  if (FileHoldsByte(input, 0))
    FailWith("text config \"", input, "\" is a compiled config, not a text config");
  if (OutputIsTerminal(output)) FailWith("compiled config cannot be written to a terminal");
}

// The same for a tagline file that the configuration lists: known only once
// it has been parsed, and still before the writer creates anything. The
// files are compared, not their names: a "~/" name is the file the draw
// would read, and any other name of it is the same file.
void RefuseOutputOverTaglineFiles(std::string_view output) {
  for (int slot = 1; slot <= EntryCount; ++slot) {
    std::string_view fileName = EntryFileName(*EntryTable[slot]);
    if (OutputIsFile(output, ResolveHomeName(fileName)))
      FailWith("tagline file \"", fileName, "\" and compiled config are the same file");
  }
}

bool AnySetHasItsTaglineFile() {
  for (int slot = 1; slot <= EntryCount; ++slot)
    if (FileExists(ResolveHomeName(EntryFileName(*EntryTable[slot])))) return true;
  return false;
}

// An existing file is replaced only by what can take its place: any file
// but a compiled configuration (or an empty one) is the user's own, and a
// configuration none of whose tagline files exists (a tagline file given
// as the text configuration) would only put sets that give nothing in the
// place of working ones. Looked at through the file held for the
// replacement, so the file judged is the one replaced.
void RefuseToReplace(RecordFile& file, std::string_view input, std::string_view output) {
  if (PendingFileResult() != 0 || !ReplacesExistingFile(file)) return;
  if (!ReplacedFileIsCompiledConfig(file))
    FailWith("output file \"", output, "\" is not a compiled config, so it is left as it is");
  if (!AnySetHasItsTaglineFile())
    FailWithPieces({"text config \"", input, "\" names no tagline file that exists, so \"", output,
                    "\" is left as it is"});
}

}  // namespace

std::string ReadConfigLine(TextFile& file) {
  bool passedOver = false;
  for (;;) {
    std::string line = ReadLine(file, kConfigLineCapacity);
    CheckFileResult();
    ++gConfigLine;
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
  gConfigLine = 0;
  int kept = 0;
  while (!TextAtEnd(file)) {
    CheckFileResult();
    ConfigGroup group = ReadGroup(file, path);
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
  RefuseOutputOverInput(input, output);
  ParseTextConfig(input);
  RefuseOutputOverTaglineFiles(output);
  // The file is found and locked before the line that says it is written,
  // and a failure to do so reported after it, as the writer would.
  RecordFile file;
  StartCompiledConfig(output, file);
  RefuseToReplace(file, input, output);
  ConsoleWrite("Writing ");
  ConsoleWriteNumber(EntryCount);
  ConsoleLine(" entries to \"", output, "\" ...");
  WriteStartedConfig(file);
  ExitProgram(0);
}
