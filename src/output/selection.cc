#include "output/selection.h"

#include "config/config_entry.h"
#include "config/missing_tagline_file.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/home_name.h"
#include "files/text_file.h"
#include "output/choice.h"
#include "output/chosen_sets.h"
#include "output/output_file.h"
#include "output/random.h"
#include "output/recent.h"
#include "output/tagline_cut.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

std::string ChosenTagline;

namespace {

constexpr int kEntryDraws = 50;
constexpr int kLineDraws = 100;
constexpr std::uint64_t kLinesUnknown = ~std::uint64_t{0};

// The text file of a draw: its buffer is large, so it is not on the stack.
TextFile gTaglineFile;

int DrawEntry() {
  if (SetsToDraw()) {
    for (int draw = 0; draw < kEntryDraws; ++draw) {
      int slot = DrawSlot();
      // A file that holds no byte has no tagline to give: drawn over like a
      // missing one, which is named, so that a moved set is found.
      std::string fileName = ResolveHomeName(EntryFileName(*EntryTable[slot]));
      if (FileExistsWithBytes(fileName)) return slot;
      if (!FileExists(fileName)) WarnTaglineFileMissingOnce(EntryFileName(*EntryTable[slot]));
    }
  }
  FailWith("config does not have enough valid tagline filenames");
}

void WriteDrawDebugLine(const ConfigEntry& entry) {
  ConsoleWrite("DEBUG: ");
  ConsoleWrite(EntryFileName(entry));
  ConsoleWrite(" contains ");
  ConsoleWriteNumber(EntryQuantity(entry));
  ConsoleWrite(" taglines");
  ConsoleLineEnd();
}

}  // namespace

TaglinePlace DrawTagline() {
  int slot = DrawEntry();
  const ConfigEntry& entry = *EntryTable[slot];
  if (gSettings.DebugMode) WriteDrawDebugLine(entry);
  return {slot, DrawLineOf(entry)};
}

std::uint32_t DrawLineOf(const ConfigEntry& entry) {
  // DOS draws among the low 16 bits of the quantity, OS/2 among all 32.
  auto range = static_cast<RandomWord>(static_cast<std::uint32_t>(EntryQuantity(entry)));
  // A quantity above the file's line count (the file shrank since /U) makes
  // many draws past its end, and each would read the whole file to find
  // that out: once one has, a line past the end is empty without reading.
  std::uint64_t linesInFile = kLinesUnknown;
  const std::string fileName = ResolveHomeName(EntryFileName(entry));
  std::string recent;  // the last recent tagline drawn, and its line
  std::uint32_t recentLine = 0;
  for (int draw = 0; draw < kLineDraws; ++draw) {
    std::uint32_t line = static_cast<std::uint32_t>(RandomBelow(range)) + 1;
    if (line > linesInFile)
      ChosenTagline.clear();
    else
      ChosenTagline = ReadTaglineAt(line, fileName, &linesInFile);
    if (ChosenTagline.empty()) continue;
    if (!IsRecentTagline(ChosenTagline)) return line;
    recent = ChosenTagline;
    recentLine = line;
  }
  if (recent.empty()) FailWith("tagline file has too many empty lines");
  ChosenTagline = recent;
  return recentLine;
}

std::string ReadTaglineAt(std::uint32_t lineNumber, std::string_view fileName,
                          std::uint64_t* linesInFile) {
  TextFile& file = gTaglineFile;
  OpenTextRead(file, fileName);
  CheckFileResult();
  // Past the end of the data nothing more is read, however far the line is.
  std::string line;
  std::uint64_t skipped = SkipLines(file, lineNumber - 1);
  if (skipped < lineNumber - 1 || TextAtEnd(file))
    *linesInFile = skipped;
  else
    line = TaglineOfLine(ReadLine(file, kTaglineReadCapacity));
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
  return line;
}

void OutputTagline() {
  // A listing appends nothing, so a message already tagged does not stop it.
  if (!gSettings.Choice.List && OutputAlreadyTagged()) return;
  SeedRandom();
  ChooseTagline();
  SetWholeAttr(kCyan);
  ConsoleLine(ChosenTagline);
  RememberTagline(ChosenTagline);
  WriteTaglineToOutput();
}
