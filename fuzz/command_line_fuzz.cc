// The command-line decoder on arbitrary argument lists: the input split at
// every byte 0 (so an argument may be empty, but holds no byte 0, as an
// argv element cannot).
//
// The decoding is compared with a model written from the decoding table,
// one argument at a time: the same command at the same position, the same
// settings. Besides, whatever the list: CreditMode stays within 0 to 2; a
// command's position is an argument of the list; the value of /O, /A, /AC
// or --charset is never decoded as an option; and nothing after the command
// changes the outcome. The search for --quiet and -q is compared with a
// model of its own, and a quiet argument changes nothing the decoding sets.
// The options of the draw (--set, --match, --max-length, --fresh with their
// values, --fair, --pick, --list) are modelled as whole arguments too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "run/command_line.h"
#include "run/help.h"
#include "run/settings.h"

namespace {

// The settings a run has when it decodes its arguments: ConfigPath is what
// the search for QUIP.CFG found.
Settings StartSettings() {
  Settings settings;
  settings.ConfigPath = "./QUIP.CFG";
  return settings;
}

bool SameChoice(const ChoiceSettings& a, const ChoiceSettings& b) {
  return a.Sets == b.Sets && a.Fair == b.Fair && a.Matches == b.Matches &&
         a.LengthLimited == b.LengthLimited && a.MaxLength == b.MaxLength && a.Fresh == b.Fresh &&
         a.FreshCount == b.FreshCount && a.Pick == b.Pick && a.List == b.List;
}

bool SameSettings(const Settings& a, const Settings& b) {
  return a.ConfigPath == b.ConfigPath && a.OutputPath == b.OutputPath &&
         a.CreditMode == b.CreditMode && a.UsePeriods == b.UsePeriods &&
         a.CreateOutput == b.CreateOutput && a.DebugMode == b.DebugMode && a.Charset == b.Charset &&
         SameChoice(a.Choice, b.Choice);
}

bool SameCommand(const DecodedCommand& a, const DecodedCommand& b) {
  return a.Kind == b.Kind && a.HelpScreen == b.HelpScreen && a.Position == b.Position;
}

struct ModelResult {
  DecodedCommand Command;
  Settings Result;
  std::vector<bool> IsValue;  // argument i (from 0) was taken as an option's value
};

// One argument's characters: `At(k)` is character k (from 1), 0 when the
// argument is shorter; `Up` turns a to z into A to Z only.
struct Arg {
  const std::string& Text;
  int At(std::size_t k) const {
    return k <= Text.size() ? static_cast<unsigned char>(Text[k - 1]) : 0;
  }
  int Up(std::size_t k) const {
    int c = At(k);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
};

// A count of --max-length or --fresh: decimal digits only (leading zeros
// too), below 2^32.
bool ModelCount(const std::string& text, std::uint32_t* value) {
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > 0xFFFFFFFFu) return false;
  }
  *value = static_cast<std::uint32_t>(v);
  return true;
}

bool IsChoiceValueOption(const std::string& text) {
  return text == "--set" || text == "--match" || text == "--max-length" || text == "--fresh";
}

// An option of the draw with its value; false when the value is refused.
bool ModelChoiceValue(const std::string& option, const std::string& value, ChoiceSettings& c) {
  if (option == "--set") c.Sets.push_back(value);
  if (option == "--match") c.Matches.push_back(value);
  if (option == "--max-length") {
    if (!ModelCount(value, &c.MaxLength)) return false;
    c.LengthLimited = true;
  }
  if (option == "--fresh") {
    if (!ModelCount(value, &c.FreshCount)) return false;
    c.Fresh = true;
  }
  return true;
}

ModelResult ModelDecode(const std::vector<std::string>& args) {
  ModelResult m;
  m.Result = StartSettings();
  m.IsValue.assign(args.size(), false);
  auto command = [&](CommandKind kind, std::uint8_t screen, std::size_t position) {
    m.Command = DecodedCommand{kind, screen, position};
  };
  bool takesValue = false;  // the argument before was /O, /A or /AC
  std::string* valueGoesTo = nullptr;
  for (std::size_t i = 1; i <= args.size(); ++i) {
    const std::string& text = args[i - 1];
    if (takesValue) {
      *valueGoesTo = text;
      m.IsValue[i - 1] = true;
      takesValue = false;
      continue;
    }
    if (text == "--help") return command(CommandKind::Help, kGeneralHelpWithLongOptions, i), m;
    if (text == "--version") return command(CommandKind::Version, 0, i), m;
    if (text == "--collect") return command(CommandKind::Collect, 0, i), m;
    if (text == "--charset") {
      std::string value = i < args.size() ? args[i] : std::string();
      if (i < args.size()) m.IsValue[i] = true;
      if (value == "cp437")
        m.Result.Charset = CharsetChoice::Cp437;
      else if (value == "utf-8")
        m.Result.Charset = CharsetChoice::Utf8;
      else if (value == "keep")
        m.Result.Charset = CharsetChoice::Keep;
      else
        return command(CommandKind::RefuseCharset, 0, i), m;
      ++i;
      continue;
    }
    if (IsChoiceValueOption(text)) {
      if (i == args.size() || !ModelChoiceValue(text, args[i], m.Result.Choice))
        return command(CommandKind::RefuseValue, 0, i), m;
      m.IsValue[i] = true;
      ++i;
      continue;
    }
    if (text == "--fair") m.Result.Choice.Fair = true;
    if (text == "--pick") m.Result.Choice.Pick = true;
    if (text == "--list") m.Result.Choice.List = true;
    if (text == "--fair" || text == "--pick" || text == "--list") continue;
    Arg a{text};
    if (a.At(1) != '-' && a.At(1) != '/') continue;
    int option = a.Up(2);
    if (option == '?') return command(CommandKind::Help, 0, i), m;
    if (option == 'A' && a.Up(3) == 'T') return command(CommandKind::RefuseAt, 0, i), m;
    if ((option == 'A' && (a.Up(3) == 'C' || a.At(3) == 0)) || option == 'O') {
      valueGoesTo = option == 'O' ? &m.Result.OutputPath : &m.Result.ConfigPath;
      valueGoesTo->clear();  // no argument after it: the empty value
      takesValue = true;
      continue;
    }
    if (option == 'C') {
      if (a.At(3) == 0) return command(CommandKind::Compile, 0, i), m;
      if (a.At(3) == '?' && a.At(4) == 0) return command(CommandKind::Help, 1, i), m;
      if (a.At(3) == '?' && a.At(4) == '?') return command(CommandKind::Help, 2, i), m;
      if (a.Up(3) == 'L') {
        int mode = a.Up(4);
        if (mode == '+' || mode == '0') m.Result.CreditMode = 0;
        if (mode == 'T' || mode == '1') m.Result.CreditMode = 1;
        if (mode == '-' || mode == '2') m.Result.CreditMode = 2;
      }
      continue;
    }
    if (option == 'D') m.Result.DebugMode = true;
    if (option == 'M') m.Result.CreateOutput = a.At(3) != '-';
    if (option == 'P') m.Result.UsePeriods = a.At(3) != '-';
    if (option == 'U') return command(CommandKind::Update, 0, i), m;
  }
  return m;
}

// Which arguments make the run quiet: --quiet and -q as whole arguments
// anywhere, also after a command, except as the value of /A, /AC, /O or /U
// or --charset (the next argument) or of /C (the next two), or after
// --collect, whose tagline file and messages every later argument is.
std::vector<bool> ModelQuietArguments(const std::vector<std::string>& args) {
  std::vector<bool> quiet(args.size(), false);
  std::size_t values = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& text = args[i];
    if (values > 0) {
      --values;
      continue;
    }
    if (text == "--collect") break;
    quiet[i] = text == "--quiet" || text == "-q";
    if (IsChoiceValueOption(text) || text == "--charset") values = 1;
    Arg a{text};
    if (a.At(1) != '-' && a.At(1) != '/') continue;
    int option = a.Up(2);
    if ((option == 'A' && (a.Up(3) == 'C' || a.At(3) == 0)) || option == 'O' || option == 'U')
      values = 1;
    if (option == 'C' && a.At(3) == 0) values = 2;
  }
  return quiet;
}

std::vector<std::string> SplitArguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size == 0) return args;
  args.emplace_back();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  return args;
}

// Takes `before` for `after` when they differ only where `after` holds
// "value" and `before` the value it replaced.
void ValuesAsBefore(const std::vector<std::string>& before, const std::string& value,
                    std::vector<std::string>& after) {
  if (before.size() != after.size()) return;
  for (std::size_t k = 0; k < before.size(); ++k)
    if (before[k] != after[k] && !(before[k] == value && after[k] == "value")) return;
  after = before;
}

bool IsOptionLike(const std::string& arg) {
  return !arg.empty() && (arg[0] == '/' || arg[0] == '-');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = SplitArguments(data, size);

  Settings settings = StartSettings();
  DecodedCommand decoded = DecodeArguments(args, settings);
  ModelResult model = ModelDecode(args);

  FUZZ_CHECK(settings.CreditMode <= 2);
  if (decoded.Kind != CommandKind::None)
    FUZZ_CHECK(decoded.Position >= 1 && decoded.Position <= args.size());
  FUZZ_CHECK(SameCommand(decoded, model.Command));
  FUZZ_CHECK(SameSettings(settings, model.Result));

  // A value is never the command, and a value that looks like an option
  // (an absolute path) changes nothing but the setting it is the value of:
  // with the value replaced by a plain word, every other outcome is alike.
  // (The first few such values: each check decodes the whole list again.)
  if (decoded.Kind != CommandKind::None) FUZZ_CHECK(!model.IsValue[decoded.Position - 1]);
  std::vector<std::string> plain = args;
  int replaced = 0;
  for (std::size_t i = 0; i < args.size() && replaced < 8; ++i) {
    if (!model.IsValue[i] || !IsOptionLike(args[i])) continue;
    ++replaced;
    plain[i] = "value";
    Settings plainSettings = StartSettings();
    DecodedCommand plainDecoded = DecodeArguments(plain, plainSettings);
    plain[i] = args[i];
    FUZZ_CHECK(SameCommand(decoded, plainDecoded));
    if (settings.OutputPath == args[i]) plainSettings.OutputPath = args[i];
    if (settings.ConfigPath == args[i]) plainSettings.ConfigPath = args[i];
    // A set's name or a text looked for is only a value: the same list
    // but for that one value.
    ValuesAsBefore(settings.Choice.Sets, args[i], plainSettings.Choice.Sets);
    ValuesAsBefore(settings.Choice.Matches, args[i], plainSettings.Choice.Matches);
    FUZZ_CHECK(SameSettings(settings, plainSettings));
  }

  // Quiet is found as the model finds it, and an argument that makes the run
  // quiet decodes as a plain word would.
  const std::vector<bool> quiet = ModelQuietArguments(args);
  std::vector<std::string> unquiet = args;
  bool changed = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!quiet[i]) continue;
    unquiet[i] = "word";
    changed = true;
  }
  FUZZ_CHECK(QuietRequested(args) == changed);
  if (changed) {
    Settings unquietSettings = StartSettings();
    DecodedCommand unquietDecoded = DecodeArguments(unquiet, unquietSettings);
    FUZZ_CHECK(SameCommand(decoded, unquietDecoded));
    FUZZ_CHECK(SameSettings(settings, unquietSettings));
  }

  // The arguments after a command are never looked at.
  if (decoded.Kind != CommandKind::None && decoded.Position < args.size()) {
    std::vector<std::string> head(args.begin(),
                                  args.begin() + static_cast<std::ptrdiff_t>(decoded.Position));
    Settings headSettings = StartSettings();
    DecodedCommand headDecoded = DecodeArguments(head, headSettings);
    FUZZ_CHECK(SameCommand(decoded, headDecoded));
    FUZZ_CHECK(SameSettings(settings, headSettings));
  }
  return 0;
}
