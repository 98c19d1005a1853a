/*
 * Taglines are pulled one by one from the shared pass, which must be started first. A terminal
 * gets each line at once. For other output, lines gather in a buffer that is flushed when it
 * reaches 64 KiB.
 */
#include "output/tagline_list.h"

#include <unistd.h>

#include <charconv>
#include <string>

#include "build/posix_files.h"
#include "config/config_entry.h"
#include "files/file_result.h"
#include "output/tagline_pass.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

// Written out a piece at a time: a listing may run to millions of lines.
constexpr std::size_t kListBuffer = 64 * 1024;

struct ListOutput {
  bool Terminal = false;
  std::string Bytes;
};

void Flush(ListOutput& out) {
  SetFileResult(OsWriteAll(STDOUT_FILENO, out.Bytes.data(), out.Bytes.size()));
  CheckFileResult();
  out.Bytes.clear();
}

void WriteListLine(ListOutput& out, const PassedTagline& passed) {
  std::string_view name = EntryName(*EntryTable[passed.Slot]);
  // Room for two colons and the 20 digits of the largest 64-bit line number.
  char number[24] = {':'};
  char* end = std::to_chars(number + 1, number + sizeof number - 1, passed.Line).ptr;
  *end++ = ':';
  std::string_view between(number, static_cast<std::size_t>(end - number));
  if (out.Terminal) return ConsoleDataLine(name, between, passed.Tagline);
  out.Bytes.append(name);
  out.Bytes.append(between);
  out.Bytes.append(passed.Tagline);
  out.Bytes += '\n';
  if (out.Bytes.size() >= kListBuffer) Flush(out);
}

}  // namespace

void ListTaglines() {
  ListOutput out;
  out.Terminal = OsIsTerminal(STDOUT_FILENO);
  // A line is appended before the size is checked, so the slack holds the one that crosses 64 KiB.
  out.Bytes.reserve(kListBuffer + 512);
  SetWholeAttr(kCyan);
  const TaglineFilter filter = FilterOf(gSettings.Choice);
  bool any = false;
  StartTaglinePass();
  PassedTagline passed;
  while (NextPassingTagline(filter, &passed)) {
    WriteListLine(out, passed);
    any = true;
  }
  // The last lines, under 64 KiB, are still only in memory here.
  if (!out.Bytes.empty()) Flush(out);
  ExitProgram(any ? 0 : 1);
}
