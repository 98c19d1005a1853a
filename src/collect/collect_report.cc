#include "collect/collect_report.h"

#include "run/console.h"

void ReportCollected(const Collected& collected, std::string_view path,
                     const std::vector<std::string>& noLineEnds) {
  SetWholeAttr(kCyan);
  for (const std::string& line : collected.Added) ConsoleLine("Added: ", line);
  ConsoleWriteNumber(static_cast<std::int64_t>(collected.Added.size()));
  ConsoleWrite(" taglines added to \"");
  ConsoleWrite(path);
  ConsoleWrite("\", ");
  ConsoleWriteNumber(static_cast<std::int64_t>(collected.Present));
  ConsoleWrite(" already there");
  if (!collected.Added.empty()) ConsoleWrite(", run /U to count them");
  ConsoleLineEnd();
  // A file of some other kind (a packet of another format, a text with
  // other line ends) would otherwise give 0 taglines without a word.
  for (const std::string& message : noLineEnds)
    ConsoleMessageLine("WARNING: \"", message, "\" holds no line ends; nothing was read from it");
}
