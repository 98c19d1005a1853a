/*
 * Prints the run's outcome from the Present flags, which AppendNewTaglines leaves false for the
 * lines it appends, so false here means newly added.
 */
#include "collect/collect_report.h"

#include "run/console.h"

void ReportCollected(const Candidates& candidates, std::string_view path) {
  SetWholeAttr(kCyan);
  std::size_t added = 0;
  for (std::size_t i = 0; i < candidates.Found.size(); ++i) {
    if (candidates.Present[i]) continue;
    ConsoleLine("Added: ", candidates.Found[i]);
    ++added;
  }
  // With five found and two printed above, three were there already.
  std::size_t present = candidates.Found.size() - added;
  ConsoleWriteNumber(static_cast<std::int64_t>(added));
  ConsoleWrite(" taglines added to \"");
  ConsoleWrite(path);
  ConsoleWrite("\", ");
  ConsoleWriteNumber(static_cast<std::int64_t>(present));
  ConsoleWrite(" already there");
  if (added > 0) ConsoleWrite(", run /U to count them");
  ConsoleLineEnd();
}
