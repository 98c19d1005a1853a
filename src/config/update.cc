#include "config/update.h"

#include <string>

#include "config/compiled_config.h"
#include "config/config_entry.h"
#include "config/count_lines.h"
#include "config/empty_tagline_file.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/home_name.h"
#include "run/console.h"
#include "run/pad_right.h"
#include "run/run_control.h"

namespace {

// Recounts one entry; true when its quantity changed.
bool UpdateEntry(ConfigEntry& entry) {
  // The progress text stays until the next line covers it.
  SetWholeAttr(kLightGrey);
  ConsoleWriteNameColumn(EntryName(entry));
  ConsoleCarriageReturn();
  // A whole line over the progress text, which it is longer than, so no
  // later text covers it.
  WarnIfHoldsNoTaglines(EntryFileName(entry));
  std::int32_t count = CountLines(ResolveHomeName(EntryFileName(entry)));
  if (count == EntryQuantity(entry)) return false;
  SetWholeAttr(kCyan);
  ConsoleWriteNameColumn(EntryName(entry));
  ConsoleWrite(" \xC4\xC4>");
  SetWholeAttr(kLightCyan);
  ConsoleWriteNumber(count);
  ConsoleLineEnd();
  SetEntryQuantity(entry, count);
  return true;
}

}  // namespace

void UpdateQuantities(std::string_view path) {
  SetWholeAttr(kCyan);
  ConsoleLine("Updating \"", path, "\"");
  if (!FileExists(path)) FailWith("can not find file for update");
  // Locked from before loading until the result is in place: no other run
  // writes the configuration meanwhile, and only the file loaded is written.
  RecordFile config;
  LoadCompiledConfigForRewrite(path, config);
  bool changed = false;
  for (int slot = 1; slot <= EntryCount; ++slot) changed |= UpdateEntry(*EntryTable[slot]);
  ConsoleWrite(std::string(kNameColumn, ' '));
  ConsoleCarriageReturn();
  // Written back only when a quantity changed: the same bytes again would
  // cost two flushes to disk and change nothing.
  if (changed) {
    WriteCompiledConfigBack(config);
  } else {
    CloseRecordFile(config);
    CheckFileResult();
  }
  ExitProgram(0);
}
