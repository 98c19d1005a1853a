// Decoding the arguments into the settings and the command that ends the run.
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/help.h"

namespace {

using Args = std::vector<std::string>;

// The settings after decoding, written out so a table can state them.
struct Outcome {
  // ExpectDecodes puts the same path into the settings before decoding, so a row that leaves this
  // field alone checks that the arguments did not touch the path found earlier.
  std::string ConfigPath = "QUIP.CFG";  // as the search left it
  std::string OutputPath;
  // The tables expect 1 after /CLT or /CL1, 2 after /CL- or /CL2, and 0 after /CL0 or /CL+. As 0
  // is also the starting value, turning the mode off is only visible in rows that set another mode
  // first, such as /CL1 then /CL0.
  int CreditMode = 0;
  bool UsePeriods = false;
  bool CreateOutput = false;
  bool DebugMode = false;
  CharsetChoice Charset = CharsetChoice::Judged;
  CommandKind Kind = CommandKind::None;
  int HelpScreen = 0;
  // Counted from 1 over all arguments, so 0 means no position. For "/D", "/C", "a", "b" the
  // command stands at 2.
  std::size_t Position = 0;
  // The options of the draw.
  std::vector<std::string> Sets;
  std::vector<std::string> Matches;
  bool Fair = false, Pick = false, List = false;
  long MaxLength = -1;  // -1: not given
  // Zero is a value a user can give ("--fresh 0" is a row below), so the mark for an absent option
  // has to lie outside the valid range.
  long Fresh = -1;
};

// The brackets keep an empty argument and blanks inside one visible in a failure: {"", "/D"} is
// written as "[] [/D] ".
std::string Describe(const Args& args) {
  std::string out;
  for (const std::string& a : args) out += "[" + a + "] ";
  return out;
}

// Decodes `args` into fresh settings and compares every field of the outcome, also those the row
// does not mention. An option that changes a setting it should leave alone therefore fails the row
// too. A field added to Outcome needs its own comparison here, or the tables state it without
// effect.
void ExpectDecodes(const Args& args, const Outcome& want) {
  Settings settings;
  settings.ConfigPath = "QUIP.CFG";
  // The result comes back in two parts: the options are written into `settings`, while the command
  // that ended the decoding, if there was one, is returned.
  DecodedCommand got = DecodeArguments(args, settings);
  // The checks below are EXPECTs that go on after a failure, and many rows share them, so the
  // trace is what tells which arguments a failure belongs to.
  SCOPED_TRACE(Describe(args));
  EXPECT_EQ(settings.ConfigPath, want.ConfigPath);
  EXPECT_EQ(settings.OutputPath, want.OutputPath);
  EXPECT_EQ(settings.CreditMode, want.CreditMode);
  EXPECT_EQ(settings.UsePeriods, want.UsePeriods);
  EXPECT_EQ(settings.CreateOutput, want.CreateOutput);
  EXPECT_EQ(settings.DebugMode, want.DebugMode);
  EXPECT_EQ(static_cast<int>(settings.Charset), static_cast<int>(want.Charset));
  EXPECT_EQ(static_cast<int>(got.Kind), static_cast<int>(want.Kind));
  // The screen number is compared for Help alone; other rows keep the 0 of the defaults without
  // claiming anything about it.
  if (want.Kind == CommandKind::Help) {
    EXPECT_EQ(got.HelpScreen, want.HelpScreen);
  }
  // Position is compared only for these kinds. For None, Help, Version and RefuseAt the number in
  // a row is not looked at, which is why the helpers can leave it 0.
  if (want.Kind == CommandKind::Compile || want.Kind == CommandKind::Update ||
      want.Kind == CommandKind::Collect || want.Kind == CommandKind::RefuseValue ||
      want.Kind == CommandKind::RefuseCharset) {
    EXPECT_EQ(got.Position, want.Position);
  }
  const ChoiceSettings& choice = settings.Choice;
  EXPECT_EQ(choice.Sets, want.Sets);
  EXPECT_EQ(choice.Matches, want.Matches);
  EXPECT_EQ(choice.Fair, want.Fair);
  EXPECT_EQ(choice.Pick, want.Pick);
  EXPECT_EQ(choice.List, want.List);
  // The flag and the number are folded into one value: -1 when the flag is off, whatever number
  // lies beside it, and the number itself when it is on. The cast to long comes first so that a
  // large unsigned length is not mixed with -1 as an unsigned value.
  EXPECT_EQ(choice.LengthLimited ? static_cast<long>(choice.MaxLength) : -1, want.MaxLength);
  EXPECT_EQ(choice.Fresh ? static_cast<long>(choice.FreshCount) : -1, want.Fresh);
}

// Expecting this means that the arguments were ignored or undid each other, since the initial
// values of Outcome are compared with those of a fresh Settings.
Outcome Defaults() { return {}; }
Outcome Credit(int mode) {
  Outcome o;
  o.CreditMode = mode;
  return o;
}
// Leaves all settings at their defaults; a row in which options come before the command changes
// the returned outcome further, as debugCompile does.
Outcome Command(CommandKind kind, std::size_t position = 0, int screen = 0) {
  Outcome o;
  o.Kind = kind;
  o.Position = position;
  o.HelpScreen = screen;
  return o;
}
Outcome Help(int screen) { return Command(CommandKind::Help, 0, screen); }

// Either "/" or "-" starts a switch, and its letters count in both cases. Later switches win, so
// /M- then /M leaves the output to be created. An unknown ending of /CL is different from a reset:
// /CL1 then /CLX stays at 1, while /CL1 then /CL0 goes back to 0.
TEST(DecodeArguments, SwitchesSetTheSettings) {
  Outcome debug = Defaults();
  debug.DebugMode = true;
  Outcome periods = Defaults();
  periods.UsePeriods = true;
  Outcome create = Defaults();
  create.CreateOutput = true;
  struct Case {
    Args Arguments;
    Outcome Expected;
  } cases[] = {
      {{}, Defaults()},
      {{"/D"}, debug},
      {{"-d"}, debug},
      {{"/Dxyz"}, debug},
      {{"/P"}, periods},
      {{"-p+"}, periods},
      {{"/P", "/P-"}, Defaults()},
      {{"/M"}, create},
      {{"/M+"}, create},
      {{"/Mx"}, create},
      {{"/M", "/M-"}, Defaults()},
      {{"/M-", "/M"}, create},
      {{"/CLT"}, Credit(1)},
      {{"/cl1"}, Credit(1)},
      {{"/Clt"}, Credit(1)},
      {{"/CL-"}, Credit(2)},
      {{"/CL2"}, Credit(2)},
      {{"/CL-", "/CL+"}, Credit(0)},
      {{"/CL1", "/CL0"}, Credit(0)},
      {{"/CL"}, Credit(0)},
      {{"/CLX"}, Credit(0)},
      {{"/CL1", "/CL"}, Credit(1)},
      {{"/CL1", "/CLX"}, Credit(1)},
      {{"/CLTx"}, Credit(1)},  // only the first four bytes count
      {{"/CL1", "/CX"}, Credit(1)},
      {{"/C?x"}, Defaults()},
      {{"/AX"}, Defaults()},
      {{"/X", "/Y"}, Defaults()},
      {{"/"}, Defaults()},
      {{"-"}, Defaults()},
      {{"my.cfg"}, Defaults()},
      {{"--other"}, Defaults()},
      {{""}, Defaults()},
      {{"", "/D"}, debug},
      {{"D"}, Defaults()},
  };
  // Each row is decoded into its own Settings, so rows do not build on each other and can be
  // reordered or added freely.
  for (const Case& c : cases) ExpectDecodes(c.Arguments, c.Expected);

  Outcome both;
  both.UsePeriods = false;
  both.CreateOutput = true;
  ExpectDecodes({"/P-", "/M"}, both);
}

// The argument after /A, /AC or /O is taken whole, even if it looks like a switch or a command:
// "/AC", "/D" gives the path "/D" and leaves debug off. With nothing after it the option yields an
// empty path, and a repeated /O keeps the last one.
TEST(DecodeArguments, OptionValuesAreOnlyValues) {
  auto config = [](std::string path) {
    Outcome o;
    o.ConfigPath = std::move(path);
    return o;
  };
  auto output = [](std::string path) {
    Outcome o;
    o.OutputPath = std::move(path);
    return o;
  };
  Outcome outAndPeriods = output("/usr/msg.txt");
  outAndPeriods.UsePeriods = true;
  // An empty argument is still consumed as the value. If it were skipped, /P would become the
  // output path and the periods would stay off.
  Outcome emptyAndPeriods = output("");
  emptyAndPeriods.UsePeriods = true;
  Outcome debug;
  debug.DebugMode = true;
  Outcome configAndDebug = config("my.cfg");
  configAndDebug.DebugMode = true;
  struct Case {
    Args Arguments;
    Outcome Expected;
  } cases[] = {
      {{"/AC", "/D"}, config("/D")},
      {{"/A", "my.cfg"}, config("my.cfg")},
      {{"/ac", "my.cfg"}, config("my.cfg")},
      {{"/ACfile", "my.cfg"}, config("my.cfg")},
      {{"/AC"}, config("")},
      {{"/A"}, config("")},
      {{"/AC", "/U"}, config("/U")},
      {{"/AC", "my.cfg", "/D"}, configAndDebug},
      {{"/AX", "/D"}, debug},
      {{"/O", "-P"}, output("-P")},
      {{"/O", "/usr/msg.txt", "/P"}, outAndPeriods},
      {{"/O", "/?"}, output("/?")},
      {{"/O", "/C", "x"}, output("/C")},
      {{"/O"}, output("")},
      {{"/O2", "msg.txt"}, output("msg.txt")},
      {{"/O", "msg1.txt", "/O", "msg2.txt"}, output("msg2.txt")},
      {{"/O", "", "/P"}, emptyAndPeriods},
      {{"/O", "my msg.txt"}, output("my msg.txt")},
      {{"/O", std::string(300, 'm')}, output(std::string(300, 'm'))},  // never cut
  };
  for (const Case& c : cases) ExpectDecodes(c.Arguments, c.Expected);
}

// Options before the command take effect and those after it do not: "/P", "/?", "/D" sets the
// periods but not debug. Unknown and empty arguments are passed over yet counted, so /U in
// "my.cfg", "", "/U", "x" is at 3.
TEST(DecodeArguments, ACommandEndsTheDecoding) {
  Outcome debugCompile = Command(CommandKind::Compile, 2);
  debugCompile.DebugMode = true;
  Outcome periodsHelp = Help(0);
  periodsHelp.UsePeriods = true;
  Outcome creditCompile = Command(CommandKind::Compile, 2);
  creditCompile.CreditMode = 2;
  struct Case {
    Args Arguments;
    Outcome Expected;
  } cases[] = {
      {{"/?"}, Help(0)},
      {{"-?"}, Help(0)},
      {{"/?x"}, Help(0)},
      {{"/C?"}, Help(1)},
      {{"/c??"}, Help(2)},
      {{"/C??x"}, Help(2)},
      {{"--help"}, Help(kGeneralHelpWithLongOptions)},
      {{"--version"}, Command(CommandKind::Version)},
      {{"--help", "/D"}, Help(kGeneralHelpWithLongOptions)},
      {{"/C"}, Command(CommandKind::Compile, 1)},
      {{"-c", "quip.txt", "quip.cfg"}, Command(CommandKind::Compile, 1)},
      {{"/C", "quip.txt", "quip.cfg", "/D"}, Command(CommandKind::Compile, 1)},
      {{"/D", "/C", "a", "b"}, debugCompile},
      {{"/CL2", "/C", "quip.txt", "quip.cfg"}, creditCompile},
      {{"/U"}, Command(CommandKind::Update, 1)},
      {{"/u", "quip.cfg"}, Command(CommandKind::Update, 1)},
      {{"/U", "cfg", "/?"}, Command(CommandKind::Update, 1)},
      {{"/Uxyz"}, Command(CommandKind::Update, 1)},
      {{"/P", "/?", "/D"}, periodsHelp},
      {{"my.cfg", "", "/U", "x"}, Command(CommandKind::Update, 3)},
      {{"/AT"}, Command(CommandKind::RefuseAt)},
      {{"-at"}, Command(CommandKind::RefuseAt)},
      {{"/aTx"}, Command(CommandKind::RefuseAt)},
      {{"/AT", "/?"}, Command(CommandKind::RefuseAt)},
      // --collect is a whole argument; what follows it is its file and
      // messages, never an option.
      {{"--collect", "tags.txt", "msg.txt"}, Command(CommandKind::Collect, 1)},
      {{"--collect", "/AT", "/?", "/U"}, Command(CommandKind::Collect, 1)},
      {{"/D", "--collect"},
       [] {
         Outcome o = Command(CommandKind::Collect, 2);
         o.DebugMode = true;
         return o;
       }()},
      {{"/U", "--collect"}, Command(CommandKind::Update, 1)},
  };
  for (const Case& c : cases) ExpectDecodes(c.Arguments, c.Expected);
}

// The values are matched exactly, so "UTF-8" is refused where "utf-8" is taken. A refusal reports
// the position of --charset, not of the value: in "/P-", "--charset", "UTF-8" that is 2. When the
// option is repeated, the last value holds.
TEST(DecodeArguments, CharsetTakesOneOfThreeValues) {
  auto charset = [](CharsetChoice choice) {
    Outcome o;
    o.Charset = choice;
    return o;
  };
  Outcome keepAndDebug = charset(CharsetChoice::Keep);
  keepAndDebug.DebugMode = true;
  // /O takes "--charset" as its path, so the "x" after it is a stray argument and not a refused
  // character set.
  Outcome named = Defaults();
  named.OutputPath = "--charset";
  struct Case {
    Args Arguments;
    Outcome Expected;
  } cases[] = {
      {{"--charset", "cp437"}, charset(CharsetChoice::Cp437)},
      {{"--charset", "utf-8"}, charset(CharsetChoice::Utf8)},
      {{"--charset", "keep", "/D"}, keepAndDebug},
      {{"--charset", "cp437", "--charset", "utf-8"}, charset(CharsetChoice::Utf8)},
      // Any other value ends the decoding, at the --charset before it.
      {{"/P-", "--charset", "UTF-8", "/D"}, Command(CommandKind::RefuseCharset, 2)},
      {{"--charset"}, Command(CommandKind::RefuseCharset, 1)},
      {{"--charset", "/D"}, Command(CommandKind::RefuseCharset, 1)},
      {{"--charset", "--collect", "t.txt"}, Command(CommandKind::RefuseCharset, 1)},
      // As a value it is only that; only the whole argument counts.
      {{"/O", "--charset", "x"}, named},
      {{"--CHARSET", "x"}, Defaults()},
      {{"--charset=utf-8"}, Defaults()},
  };
  for (const Case& c : cases) ExpectDecodes(c.Arguments, c.Expected);
}

// This search has to step over values by itself, also past a command, so it depends on how many
// each one takes: two for /C, one for /U, /A, /AC, /O and --charset. Hence "/C", "in.txt", "-q" is
// not quiet, while a -q after "out.cfg" is. An option that gains a value needs a row here as well
// as in the decoding tables.
TEST(QuietRequested, TheWholeArgumentAnywhereButAsAValue) {
  struct Case {
    Args Arguments;
    bool Quiet;
  } cases[] = {
      {{"--quiet"}, true},
      {{"-q"}, true},
      {{"/D", "-q", "/P"}, true},
      {{"/AC", "my.cfg", "/M", "/O", "msg.txt", "--quiet"}, true},
      // After a command and its values, where the decoding never looks.
      {{"/C", "in.txt", "out.cfg", "-q"}, true},
      {{"/U", "QUIP.CFG", "--quiet"}, true},
      {{"/?", "-q"}, true},
      {{"/AT", "-q"}, true},
      {{"/AX", "-q"}, true},  // /AX takes no value
      // A value is only a value.
      {{"/O", "-q"}, false},
      {{"/AC", "--quiet"}, false},
      {{"/A", "-q"}, false},
      {{"/C", "-q", "out.cfg"}, false},
      {{"/C", "in.txt", "-q"}, false},
      {{"/U", "-q"}, false},
      {{"--charset", "-q"}, false},
      {{"--charset", "keep", "-q"}, true},
      // Nothing else is quiet.
      {{}, false},
      {{"-Q"}, false},
      {{"/q"}, false},
      {{"-qx"}, false},
      {{"--QUIET"}, false},
      {{"--quiet=yes"}, false},
      {{"quiet"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuietRequested(c.Arguments), c.Quiet) << Describe(c.Arguments);
}

TEST(QuietRequested, ChangesNothingTheDecodingSets) {
  // -q was an option without a row before it meant quiet: still so.
  ExpectDecodes({"-q", "/P", "--quiet"}, [] {
    Outcome o;
    o.UsePeriods = true;
    return o;
  }());
  ExpectDecodes({"/D", "-q", "/C", "a", "b"}, [] {
    // The ignored -q still counts: /D is 1, -q is 2 and /C is 3.
    Outcome o = Command(CommandKind::Compile, 3);
    o.DebugMode = true;
    return o;
  }());
}

TEST(DecodeArguments, ACommandTakenAsAValueIsNoCommand) {
  // The position of a command counts every argument, values included.
  ExpectDecodes({"/O", "/U", "/C", "t.txt"}, [] {
    // /U is the value of /O at position 2, so the decoding goes on and ends at /C, the third
    // argument.
    Outcome o = Command(CommandKind::Compile, 3);
    o.OutputPath = "/U";
    return o;
  }());
  ExpectDecodes({"/O", "--collect", "--collect", "t.txt"}, [] {
    Outcome o = Command(CommandKind::Collect, 3);
    o.OutputPath = "--collect";
    return o;
  }());
  // Only the whole argument: these are unknown options.
  ExpectDecodes({"--collectx", "--COLLECT", "-collect"}, Defaults());
}

}  // namespace

namespace {

// An outcome made by `set` from the defaults.
template <class Set>
Outcome Of(Set set) {
  Outcome o;
  set(o);
  return o;
}

// The position is that of the option and not of its bad value: "/D", "--match" is refused at 2.
// `debug` is for rows whose /D was decoded before the refusal.
Outcome Refused(std::size_t position, bool debug = false) {
  // Capturing by reference works because Of calls the lambda before Refused returns.
  return Of([&](Outcome& o) {
    o.Kind = CommandKind::RefuseValue;
    o.Position = position;
    o.DebugMode = debug;
  });
}

// Numbers are plain decimal digits up to 4294967295; one more, a sign, a blank or an empty text is
// refused. An empty --match is kept, as text has no such rule. --set and --match collect their
// values in order, while a repeated --fresh replaces the earlier number.
TEST(DecodeArguments, TheDrawsOptionsAreWholeArgumentsWithValuesOfTheirOwn) {
  struct Case {
    Args Arguments;
    Outcome Expected;
  } cases[] = {
      {{"--fair", "--pick", "--list"}, Of([](Outcome& o) { o.Fair = o.Pick = o.List = true; })},
      // Repeated, and each value only a value: never a switch, a command or
      // another option's value.
      {{"--set", "Kitchen", "--set", "/D"}, Of([](Outcome& o) {
         // The "/D" lands in the sets, and because DebugMode is compared as well, the row also
         // shows that it was not decoded as a switch.
         o.Sets = {"Kitchen", "/D"};
       })},
      {{"--set", "/U", "--match", "--set"}, Of([](Outcome& o) {
         o.Sets = {"/U"};
         o.Matches = {"--set"};
       })},
      {{"--match", "/?", "/D"}, Of([](Outcome& o) {
         o.Matches = {"/?"};
         o.DebugMode = true;
       })},
      {{"--match", ""}, Of([](Outcome& o) { o.Matches = {""}; })},
      {{"--max-length", "76", "--fresh", "0"}, Of([](Outcome& o) {
         o.MaxLength = 76;
         o.Fresh = 0;
       })},
      {{"--max-length", "4294967295"}, Of([](Outcome& o) { o.MaxLength = 4294967295L; })},
      {{"--fresh", "100", "--fresh", "5"}, Of([](Outcome& o) { o.Fresh = 5; })},
      // The value of another option is no option of the draw.
      {{"/O", "--set", "x"}, Of([](Outcome& o) { o.OutputPath = "--set"; })},
      // Only the whole argument: unknown options, ignored.
      {{"--SET", "x", "--set=x", "--Fair", "--lists"}, Outcome()},
      // A value that is missing, or not a number, ends the decoding there.
      {{"--set"}, Refused(1)},
      {{"/D", "--match"}, Refused(2, true)},
      {{"--fresh"}, Refused(1)},
      {{"--fresh", "x", "/?"}, Refused(1)},
      {{"--max-length", "-1"}, Refused(1)},
      {{"--max-length", "+5"}, Refused(1)},
      {{"--max-length", "7 6"}, Refused(1)},
      {{"--max-length", ""}, Refused(1)},
      {{"--max-length", "4294967296"}, Refused(1)},
      // A command before it ends the decoding first.
      {{"/?", "--fresh", "x"}, Of([](Outcome& o) {
         // The bad value of --fresh is not reached, so the outcome is Help and not RefuseValue.
         o.Kind = CommandKind::Help;
         o.Position = 1;
       })},
      {{"--list", "/C", "a", "b"}, Of([](Outcome& o) {
         o.List = true;
         o.Kind = CommandKind::Compile;
         o.Position = 2;
       })},
  };
  for (const Case& c : cases) ExpectDecodes(c.Arguments, c.Expected);
}

// The same arguments are tried with and without a value in between: directly after the option -q
// is swallowed as its value, and after "x" it counts again. For --max-length and --fresh this
// holds although neither text is a number, so the search does not judge values.
TEST(QuietRequested, NeverAsTheValueOfAnOptionOfTheDraw) {
  for (const char* option : {"--set", "--match", "--max-length", "--fresh"}) {
    EXPECT_FALSE(QuietRequested({option, "--quiet"})) << option;
    EXPECT_FALSE(QuietRequested({option, "-q"})) << option;
    EXPECT_TRUE(QuietRequested({option, "x", "-q"})) << option;
  }
  // --fair takes no value, so the argument right after it counts.
  EXPECT_TRUE(QuietRequested({"--fair", "-q"}));
}

}  // namespace
