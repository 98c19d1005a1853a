#include "output/output_file.h"

#include <string_view>

#include "build/identity.h"
#include "files/append_lines.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/text_charset.h"
#include "files/text_file.h"
#include "output/selection.h"
#include "output/tagged_message.h"
#include "output/tagline_cut.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

TextFile& OutputFile() {
  static TextFile value;
  return value;
}

// The tagline in the message's character set; the 160-byte cut was made
// before, so a tagline made UTF-8 may be longer.
std::string TaglineForMessage(const TextFile& file) {
  return InCharset(ChosenTagline, CharsetOf(ChosenTagline), CharsetToWrite(AppendCharset(file)));
}

void WarnAlreadyTagged(std::string_view path) {
  ConsoleMessageLine("WARNING: output file \"", path, "\" already holds a tagline");
}

}  // namespace

bool OutputAlreadyTagged() {
  const std::string& path = gSettings.OutputPath;
  // Only a message that exists can hold one; a run without /O asks nothing.
  if (path.empty() || !FileExists(path) || !HoldsATagline(ReadAppendTail(path))) return false;
  WarnAlreadyTagged(path);
  return true;
}

bool StartsWithPeriods() { return ChosenTagline.starts_with("..."); }

void AppendTagline() {
  const std::string& path = gSettings.OutputPath;
  if (gSettings.DebugMode) ConsoleLine("Adding tagline to \"", path, "\" ...");
  TextFile& file = OutputFile();
  // With /M the run may create the message, so a file planted in its place
  // is refused as the kernel would refuse it to a create.
  OpenTextAppend(file, path, gSettings.CreateOutput);
  if (TakeFileResult() != 0) FailWithFileFailure(path, "could not open output file");
  // Tagged by another run since the draw looked.
  if (HoldsATagline(AppendTail(file))) {
    CloseText(file);
    TakeFileResult();
    WarnAlreadyTagged(path);
    return;
  }
  // The lines go on lines of their own, never onto the message's last one.
  if (AppendContinuesLine(file)) WriteLineEnd(file);
  if (gSettings.CreditMode == 1) WriteLine(file, kCreditLine);
  WriteLine(file, TaglineForMessage(file));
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
