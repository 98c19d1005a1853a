#include "run/command_line.h"

#include "build/identity.h"
#include "collect/collect.h"
#include "config/compiler.h"
#include "config/update.h"
#include "files/search.h"
#include "run/choice_options.h"
#include "run/console.h"
#include "run/help.h"
#include "run/run_control.h"

namespace {

constexpr char kAbsent = '\0';

constexpr std::string_view kCharsetOption = "--charset";

// Byte `position` (from 1) of an argument, or kAbsent past its end.
char CharAt(const std::string& arg, std::size_t position) {
  return position <= arg.size() ? arg[position - 1] : kAbsent;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Arguments i and after, as the shell passed them.
std::vector<std::string> ArgumentsFrom(std::size_t i) {
  if (i > gArguments.size()) return {};
  return {gArguments.begin() + static_cast<std::ptrdiff_t>(i - 1), gArguments.end()};
}

std::string ValueAfter(const std::vector<std::string>& args, std::size_t i) {
  return i < args.size() ? args[i] : std::string();
}

bool IsOption(const std::string& arg) {
  char first = CharAt(arg, 1);
  return first == '-' || first == '/';
}

// The /A row that names the configuration: /A and /AC, not /AT or /AX.
bool NamesConfig(const std::string& arg) {
  char third = CharAt(arg, 3);
  return Upper(third) == 'C' || third == kAbsent;
}

// How many of the following arguments the option takes as its values:
// they are only values, never options, also to the search for --quiet.
std::size_t ValuesTaken(const std::string& arg) {
  if (arg == kCharsetOption) return 1;
  if (!IsOption(arg)) return 0;
  if (TakesChoiceValue(arg)) return 1;
  switch (Upper(CharAt(arg, 2))) {
    case 'A': return NamesConfig(arg) ? 1 : 0;
    case 'C': return CharAt(arg, 3) == kAbsent ? 2 : 0;
    case 'O':
    case 'U': return 1;
    default: return 0;
  }
}

bool IsQuietArgument(const std::string& arg) { return arg == "--quiet" || arg == "-q"; }

void DecodeCreditMode(char fourth, Settings& settings) {
  switch (Upper(fourth)) {
    case '+':
    case '0': settings.CreditMode = 0; break;
    case 'T':
    case '1': settings.CreditMode = 1; break;
    case '-':
    case '2': settings.CreditMode = 2; break;
    default: break;
  }
}

// The value of the --charset at argument `i`: the setting, or the refusal.
DecodedCommand DecodeCharset(const std::string& value, std::size_t i, Settings& settings) {
  if (value == "cp437")
    settings.Charset = CharsetChoice::Cp437;
  else if (value == "utf-8")
    settings.Charset = CharsetChoice::Utf8;
  else if (value == "keep")
    settings.Charset = CharsetChoice::Keep;
  else
    return {CommandKind::RefuseCharset, 0, i};
  return {};
}

// The /C row: compile, the two help screens, or the credit line.
DecodedCommand DecodeC(const std::string& arg, std::size_t i, Settings& settings) {
  char third = CharAt(arg, 3);
  if (third == kAbsent) return {CommandKind::Compile, 0, i};
  if (third == '?') {
    char fourth = CharAt(arg, 4);
    if (fourth == kAbsent) return {CommandKind::Help, 1, i};
    if (fourth == '?') return {CommandKind::Help, 2, i};
  } else if (Upper(third) == 'L') {
    DecodeCreditMode(CharAt(arg, 4), settings);
  }
  return {};
}

}  // namespace

DecodedCommand DecodeArguments(const std::vector<std::string>& args, Settings& settings) {
  for (std::size_t i = 1; i <= args.size(); i += 1 + ValuesTaken(args[i - 1])) {
    const std::string& arg = args[i - 1];
    if (arg == "--help") return {CommandKind::Help, kGeneralHelpWithLongOptions, i};
    if (arg == "--version") return {CommandKind::Version, 0, i};
    if (arg == "--collect") return {CommandKind::Collect, 0, i};
    if (arg == kCharsetOption) {
      DecodedCommand refusal = DecodeCharset(ValueAfter(args, i), i, settings);
      if (refusal.Kind != CommandKind::None) return refusal;
      continue;
    }
    ChoiceDecoding choice = DecodeChoiceOption(args, i, settings.Choice);
    if (choice == ChoiceDecoding::Refused) return {CommandKind::RefuseValue, 0, i};
    if (choice == ChoiceDecoding::Taken || !IsOption(arg)) continue;
    char third = CharAt(arg, 3);
    switch (Upper(CharAt(arg, 2))) {
      case '?': return {CommandKind::Help, 0, i};
      case 'A':
        if (Upper(third) == 'T') return {CommandKind::RefuseAt, 0, i};
        if (NamesConfig(arg)) {
          settings.ConfigPath = ValueAfter(args, i);
          settings.ConfigPathGiven = true;
        }
        break;
      case 'C': {
        DecodedCommand command = DecodeC(arg, i, settings);
        if (command.Kind != CommandKind::None) return command;
        break;
      }
      case 'D': settings.DebugMode = true; break;
      case 'M': settings.CreateOutput = third != '-'; break;
      case 'O': settings.OutputPath = ValueAfter(args, i); break;
      case 'P': settings.UsePeriods = third != '-'; break;
      case 'U': return {CommandKind::Update, 0, i};
      default: break;
    }
  }
  return {};
}

bool QuietRequested(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i <= args.size(); i += 1 + ValuesTaken(args[i - 1])) {
    // What follows --collect is its tagline file and messages, whatever
    // their names.
    if (args[i - 1] == "--collect") return false;
    if (IsQuietArgument(args[i - 1])) return true;
  }
  return false;
}

void ParseCommandLine() {
  if (gArguments.empty()) ExitNothingToDo();
  DecodedCommand command = DecodeArguments(gArguments, gSettings);
  // Debug lines were asked for: a quiet run shows them, and every line
  // around them, on standard error.
  if (gSettings.DebugMode && ConsoleIsQuiet()) ConsoleQuietShowsAll();
  switch (command.Kind) {
    case CommandKind::Help: ShowHelp(command.HelpScreen);
    case CommandKind::Compile: CompileConfig(command.Position);
    case CommandKind::Update: UpdateQuantities(Argument(command.Position + 1));
    case CommandKind::RefuseAt: FailWith("/AT not supported in this version");
    case CommandKind::RefuseValue: RefuseChoiceValue(command.Position);
    case CommandKind::Version: ShowVersion();
    case CommandKind::Collect:
      CollectTaglines(Argument(command.Position + 1), ArgumentsFrom(command.Position + 2));
    case CommandKind::RefuseCharset:
      FailWith("unknown character set \"", Argument(command.Position + 1),
               "\" (use cp437, utf-8 or keep)");
    case CommandKind::None: break;
  }
  // Only the search's result matters, and only when no /A named the
  // configuration; the search asks about a file in every directory of PATH,
  // so it is made only then.
  if (!gSettings.ConfigPathGiven) {
    gSettings.ConfigPath = SearchDirList(kDefaultConfig, ".:" + EnvValue("PATH"));
    // Found nowhere: the name searched stands in, names no file here, and is
    // the name the run's warning reports.
    if (gSettings.ConfigPath.empty()) gSettings.ConfigPath = kDefaultConfig;
  }
  SetBreakCheck(gSettings.DebugMode);
}
