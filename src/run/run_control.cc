#include "run/run_control.h"

#include "build/end_process.h"
#include "build/identity.h"
#include "build/posix_console.h"
#include "config/compiled_config.h"
#include "config/config_entry.h"
#include "files/file_exists.h"
#include "files/rewrite.h"
#include "output/selection.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/settings.h"

namespace {

std::uint8_t gSavedAttr = kStartAttr;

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
  SetWholeAttr(kLightRed);
  ConsoleStartMessageLine();
  ConsoleWrite("*** ");
  ConsoleWrite(message);
  ConsoleWrite(value);
  ConsoleWrite(tail);
  ConsoleWrite(" (ERR) ***");
  ConsoleLineEnd();
  ExitProgram(255);
}

void ExitNothingToDo() {
  SetWholeAttr(kCyan);
  ConsoleLine("Nothing to do. For help run \"QUIP /?\"");
  ExitProgram(0);
}

void RuntimeErrorExit(int number, std::uint32_t place) {
  // A compiled configuration being replaced stays as it was.
  DiscardPendingRewrite();
  ConsoleResetColours();
  WriteRuntimeErrorLine(number, place, ConsoleIsQuiet());
  EndProcess(number);
}

void RunProgram(int argc, char** argv) {
  ProcessSetup();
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
