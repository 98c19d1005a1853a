#include "run/run_control.h"

#include <string>

#include "build/end_process.h"
#include "build/identity.h"
#include "build/posix_console.h"
#include "build/terminal_text.h"
#include "config/compiled_config.h"
#include "config/config_entry.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/rewrite.h"
#include "output/selection.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/settings.h"

namespace {

std::uint8_t gSavedAttr = kStartAttr;

// The name the program was run as, without its directory, as Linux tools
// name themselves in their error lines.
std::string_view gProgramName = kProgramName;

void NoteProgramName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return;
  std::string_view name = argv[0];
  std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (!name.empty()) gProgramName = name;
}

// "<program>: <file>: <the system's text>", or "<program>: <text>" without
// a file, plain on standard error after the line that reported the failure.
void WriteFailureLine(std::string_view file, const OsFailure& failure) {
  std::string line(gProgramName);
  line += ": ";
  if (!file.empty()) {
    AppendShownText(line, file);
    line += ": ";
  }
  line += OsFailureText(failure);
  line += '\n';
  // Not in the colour of the line before it.
  ConsoleResetColours();
  ErrorStreamWriteBytes(line);
}

void WriteErrorLine(std::initializer_list<std::string_view> pieces) {
  SetWholeAttr(kLightRed);
  ConsoleStartMessageLine();
  ConsoleWrite("*** ");
  for (std::string_view piece : pieces) ConsoleWrite(piece);
  ConsoleWrite(" (ERR) ***");
  ConsoleLineEnd();
}

[[noreturn]] void DrawTaglineFrom(std::string_view path) {
  LoadCompiledConfig(path);
  OutputTagline();
  ExitProgram(0);
}

// A hook whose configuration is misspelt would otherwise lose every tagline
// without a word. The status stays 0: a board may take any other as a failed
// message.
[[noreturn]] void ExitConfigNotFound(std::string_view path) {
  SetWholeAttr(kLightRed);
  ConsoleMessageLine("WARNING: compiled config \"", path, "\" not found");
  ExitProgram(0);
}

}  // namespace

void WriteBanner() { ConsoleLine(kBanner); }

void ExitProgram(std::uint8_t status) {
  DiscardPendingRewrite();
  SetConsoleAttr(gSavedAttr);
  ConsoleResetColours();
  ReleaseEntries();
  EndProcess(status);
}

void FailWith(std::string_view message, std::string_view value, std::string_view tail) {
  FailWithPieces({message, value, tail});
}

void FailWithPieces(std::initializer_list<std::string_view> pieces) {
  WriteErrorLine(pieces);
  ExitProgram(255);
}

void FailWithFileFailure(std::string_view file, std::string_view message, std::string_view value,
                         std::string_view tail) {
  WriteErrorLine({message, value, tail});
  WriteFailureLine(file, LastFileFailure());
  ExitProgram(255);
}

void ExitNothingToDo() {
  SetWholeAttr(kCyan);
  ConsoleLine("Nothing to do. For help run \"QUIP /?\"");
  ExitProgram(0);
}

void RuntimeErrorExit(int number, std::uint32_t place, const OsFailure& failure) {
  // A compiled configuration being replaced stays as it was.
  DiscardPendingRewrite();
  ConsoleResetColours();
  WriteRuntimeErrorLine(number, place, ConsoleIsQuiet());
  WriteFailureLine(failure.Name, failure);
  EndProcess(number);
}

void RunProgram(int argc, char** argv) {
  ProcessSetup();
  NoteProgramName(argc, argv);
  ConsoleSetup();
  SetBreakCheck(true);
  for (int i = 1; i < argc; ++i) gArguments.emplace_back(argv[i]);
  if (QuietRequested(gArguments)) ConsoleBeQuiet();

  gSavedAttr = ConsoleAttr();
  SetForeground(kLightBlue);
  WriteBanner();

  if (gArguments.empty()) {
    // Only the current directory is looked at in this mode.
    if (FileExists(kDefaultConfig)) DrawTaglineFrom(kDefaultConfig);
    ExitNothingToDo();
  }

  ParseCommandLine();
  const std::string& path = gSettings.ConfigPath;
  if (!FileExists(path)) ExitConfigNotFound(path);
  if (gSettings.DebugMode) ConsoleLine("DEBUG: Using config file ", path);
  DrawTaglineFrom(path);
}
