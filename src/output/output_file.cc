#include "output/output_file.h"

#include <string_view>

#include "build/credit_lines.h"
#include "build/identity.h"
#include "files/append_lines.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/text_file.h"
#include "output/selection.h"
#include "output/tagline_cut.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

TextFile& OutputFile() {
  static TextFile value;
  return value;
}

// The last line of the text, without its line end, and the text before it.
std::string_view TakeLastLine(std::string_view& text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  std::size_t end = text.find_last_of("\r\n");
  std::size_t start = end == std::string_view::npos ? 0 : end + 1;
  std::string_view line = text.substr(start);
  text = text.substr(0, start);
  return line;
}

// A message is tagged once: when its text ends (line ends aside) with a
// credit line, or with a credit line and one line more (the tagline after
// it), an editor hook has run on it before.
bool HoldsATagline(std::string_view text) {
  std::string_view last = TakeLastLine(text);
  if (IsCreditLine(last)) return true;
  return !text.empty() && IsCreditLine(TakeLastLine(text));
}

}  // namespace

bool StartsWithPeriods() { return ChosenTagline.starts_with("..."); }

void AppendTagline() {
  const std::string& path = gSettings.OutputPath;
  if (gSettings.DebugMode) ConsoleLine("Adding tagline to \"", path, "\" ...");
  TextFile& file = OutputFile();
  OpenTextAppend(file, path);
  if (TakeFileResult() != 0) FailWithFileFailure(path, "could not open output file");
  if (HoldsATagline(AppendTail(file))) {
    CloseText(file);
    TakeFileResult();
    ConsoleMessageLine("WARNING: output file \"", path, "\" already holds a tagline");
    return;
  }
  // The lines go on lines of their own, never onto the message's last one.
  if (AppendContinuesLine(file)) WriteLineEnd(file);
  if (gSettings.CreditMode == 1) WriteLine(file, kCreditLine);
  WriteLine(file, ChosenTagline);
  if (gSettings.CreditMode == 0) WriteLine(file, kCreditLine);
  if (FinishAppend(file) != 0)
    FailWithFileFailure(path, "could not write to output file \"", path, "\"");
}

void WriteTaglineToOutput() {
  if (gSettings.UsePeriods && !StartsWithPeriods())
    ChosenTagline = CutToTagline(ChosenTagline.insert(0, "... "));
  const std::string& path = gSettings.OutputPath;
  if (FileExists(path)) {
    if (gSettings.DebugMode) ConsoleLine("DEBUG: Appending tagline to \"", path, "\"");
    AppendTagline();
  } else if (gSettings.CreateOutput) {
    if (gSettings.DebugMode) ConsoleLine("DEBUG: Creating \"", path, "\"");
    CreateMissingText(OutputFile(), path);
    AppendTagline();
  } else if (gSettings.DebugMode && !path.empty()) {
    ConsoleLine("WARNING: output file does not exist and creation not permited");
  }
}
