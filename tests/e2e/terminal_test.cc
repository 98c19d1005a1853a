// The programs on a real pseudo-terminal: each kind of line is drawn in its
// colour, the help clears the screen, the terminal's colours come back at
// the end; and on a pipe or in a file the same run writes no escape
// sequence at all.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

const std::string kLightBlue = "\x1b[0;94m";
const std::string kCyan = "\x1b[0;36m";
const std::string kLightGrey = "\x1b[0;37m";
const std::string kLightCyan = "\x1b[0;96m";
const std::string kLightRed = "\x1b[0;91m";
const std::string kReset = "\x1b[0m";
const std::string kClearScreen = "\x1b[H\x1b[2J";

// The terminal turns each line end the program writes into CR LF.
const std::string kEnd = "\r\n";

// Every fixture a case needs, made afresh for each run: one tagline file of
// a single line (the draw is forced), QUIP.CFG naming it, a configuration
// whose second entry is out of date, a text configuration and a message.
void MakeFixture(const TempDir& dir) {
  dir.Write("one.tag", "Only line\n");
  dir.Write("two.tag", "first\nsecond\n");
  dir.Write("QUIP.CFG", EntryRecord("One", "one.tag", 1));
  dir.Write("stale.cfg", EntryRecord("Two", "two.tag", 7) + EntryRecord("One", "one.tag", 1));
  dir.Write("sets.txt", "; sets\nOne\none.tag\n1\n");
  dir.Write("msg.txt", "Hi\n");
  dir.Write("read.txt", "> ... Found it\n");
}

struct TerminalCase {
  const char* Name;
  std::vector<std::string> Args;
  std::string TerminalOut;  // standard output on the pty, whole
  int Status;
};

std::vector<TerminalCase> CasesFor(const ProgramIdentity& id) {
  const std::string banner = kLightBlue + id.Banner + kEnd;
  return {
      {"tagline", {"/O", "msg.txt"}, banner + kCyan + "Only line" + kEnd + kReset, 0},
      // Debug lines before the tagline keep the banner's colour.
      {"debug lines",
       {"/D", "/AC", "QUIP.CFG"},
       banner + "DEBUG: Using config file QUIP.CFG" + kEnd + "DEBUG: one.tag contains 1 taglines" +
           kEnd + kCyan + "Only line" + kEnd + kReset,
       0},
      {"error line",
       {"/AT"},
       banner + kLightRed + "*** /AT not supported in this version (ERR) ***" + kEnd + kReset,
       255},
      // Without arguments QUIP.CFG of the current directory is drawn from.
      {"no arguments", {}, banner + kCyan + "Only line" + kEnd + kReset, 0},
      {"compiler",
       {"/C", "sets.txt", "out.cfg"},
       banner + kCyan + "Compiling \"sets.txt\" \xe2\x94\x80\xe2\x94\x80> \"out.cfg\" ..." + kEnd +
           "Writing 1 entries to \"out.cfg\" ..." + kEnd + kReset,
       0},
      // The changed entry first, so the grey progress of the next one is
      // drawn again after the light cyan number.
      {"update",
       {"/U", "stale.cfg"},
       banner + kCyan + "Updating \"stale.cfg\"" + kEnd + kLightGrey + QuotedColumn("Two") + "\r" +
           kCyan + QuotedColumn("Two") + " \xe2\x94\x80\xe2\x94\x80>" + kLightCyan + "2" + kEnd +
           kLightGrey + QuotedColumn("One") + "\r" + std::string(33, ' ') + "\r" + kReset,
       0},
      {"version", {"--version"}, banner + kReset, 0},
      // A warning that ends the run, in the error line's colour.
      {"config not found",
       {"/AC", "missing.cfg"},
       banner + kLightRed + ConfigNotFoundLine("missing.cfg") + kEnd + kReset,
       0},
      // What --collect added is shown in the tagline's colour.
      {"collect",
       {"--collect", "found.tag", "read.txt"},
       banner + kCyan + "Added: Found it" + kEnd +
           "1 taglines added to \"found.tag\", 0 already there, run /U to count them" + kEnd +
           kReset,
       0},
  };
}

// Removes every escape sequence and the terminal's CR before LF: what the
// same run writes on a pipe.
std::string Plain(const std::string& terminalOut) {
  std::string text = std::regex_replace(terminalOut, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  return std::regex_replace(text, std::regex("\r\n"), "\n");
}

RunResult RunIn(const TempDir& dir, const ProgramIdentity& id, const std::vector<std::string>& args,
                bool terminal) {
  RunOptions options;
  options.Cwd = dir.Path;
  options.Terminal = terminal;
  return RunProcess(id.Binary, args, options);
}

// Runs the program with standard output and standard error sent to files
// of `sink`, through the shell's redirection.
RunResult RunIntoFiles(const TempDir& dir, const TempDir& sink, const ProgramIdentity& id,
                       const std::vector<std::string>& args) {
  std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" >\"$OUT\" 2>\"$ERR\"", id.Binary};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  RunOptions options;
  options.Cwd = dir.Path;
  options.ExtraEnv = {"OUT=" + sink.File("out"), "ERR=" + sink.File("err")};
  return RunProcess("/bin/sh", shellArgs, options);
}

// Runs the program on the pseudo-terminal with standard error sent there
// too, through the shell's redirection.
RunResult RunWithErrorsOnTerminal(const TempDir& dir, const ProgramIdentity& id,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" 2>&1", id.Binary};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  RunOptions options;
  options.Cwd = dir.Path;
  options.Terminal = true;
  return RunProcess("/bin/sh", shellArgs, options);
}

class Terminal : public testing::TestWithParam<ProgramIdentity> {};

TEST_P(Terminal, EachLineIsDrawnInItsColourAndTheColoursAreResetAtTheEnd) {
  const ProgramIdentity& id = GetParam();
  for (const TerminalCase& c : CasesFor(id)) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    MakeFixture(dir);
    RunResult run = RunIn(dir, id, c.Args, true);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, c.TerminalOut);
    EXPECT_EQ(run.Err, "");
  }
}

TEST_P(Terminal, NothingToDoIsCyan) {
  TempDir empty;
  RunResult run = RunIn(empty, GetParam(), {}, true);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, kLightBlue + GetParam().Banner + kEnd + kCyan +
                         "Nothing to do. For help run \"QUIP /?\"" + kEnd + kReset);
}

// Quiet, standard error is drawn in colour only when it is a terminal
// itself, and standard output gets nothing, not even a colour reset.
TEST_P(Terminal, QuietMessagesAreColouredOnlyOnATerminal) {
  TempDir dir;
  MakeFixture(dir);
  const std::vector<std::string> args = {"-q", "/AC", "missing.cfg"};
  RunResult onPipe = RunIn(dir, GetParam(), args, true);
  EXPECT_EQ(onPipe.Status, 0);
  EXPECT_EQ(onPipe.Out, "");
  EXPECT_EQ(onPipe.Err, ConfigNotFoundLine("missing.cfg") + "\n");

  RunResult onTerminal = RunWithErrorsOnTerminal(dir, GetParam(), args);
  EXPECT_EQ(onTerminal.Status, 0);
  EXPECT_EQ(onTerminal.Out, kLightRed + ConfigNotFoundLine("missing.cfg") + kEnd + kReset);

  RunResult compiled =
      RunWithErrorsOnTerminal(dir, GetParam(), {"/C", "sets.txt", "out.cfg", "-q"});
  EXPECT_EQ(compiled.Status, 0);
  EXPECT_EQ(compiled.Out, "");
}

TEST_P(Terminal, AppendedLinesInAMessageFileCarryNoColour) {
  TempDir dir;
  MakeFixture(dir);
  RunResult run = RunIn(dir, GetParam(), {"/P", "/O", "msg.txt"}, true);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(dir.Read("msg.txt"), std::string("Hi\n... Only line\n") + GetParam().Credit + "\n");
}

// The help screens are drawn in the banner's colour on a cleared screen:
// one colour sequence before the first banner, the clear screen, the whole
// screen without another escape, and the reset.
TEST_P(Terminal, HelpScreensClearTheScreenAndKeepTheBannerColour) {
  const ProgramIdentity& id = GetParam();
  const std::string head = kLightBlue + id.Banner + kEnd + kClearScreen + id.Banner + kEnd;
  for (const char* screen : {"/?", "/C?", "/C??", "--help"}) {
    SCOPED_TRACE(screen);
    TempDir dir;
    RunResult run = RunIn(dir, id, {screen}, true);
    EXPECT_EQ(run.Status, 0);
    ASSERT_GT(run.Out.size(), head.size() + kReset.size());
    EXPECT_EQ(run.Out.substr(0, head.size()), head);
    std::string body = run.Out.substr(head.size(), run.Out.size() - head.size() - kReset.size());
    EXPECT_EQ(body.find('\x1b'), std::string::npos) << body;
    EXPECT_EQ(run.Out.substr(run.Out.size() - kReset.size() - 2 * kEnd.size()),
              kEnd + kEnd + kReset);
  }
}

// Every run of the table and the help screens: a pipe gets the terminal's
// text without its escape sequences, and a file gets what the pipe got.
TEST_P(Terminal, NoEscapeSequenceOnAPipeOrInAFile) {
  const ProgramIdentity& id = GetParam();
  std::vector<std::vector<std::string>> runs;
  for (const TerminalCase& c : CasesFor(id)) runs.push_back(c.Args);
  for (const char* screen : {"/?", "/C?", "/C??"}) runs.push_back({screen});
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.empty() ? "(no arguments)" : args.front());
    TempDir onTerminal, onPipe, inFile, sink;
    MakeFixture(onTerminal);
    MakeFixture(onPipe);
    MakeFixture(inFile);
    RunResult drawn = RunIn(onTerminal, id, args, true);
    RunResult piped = RunIn(onPipe, id, args, false);
    RunResult filed = RunIntoFiles(inFile, sink, id, args);

    EXPECT_EQ(piped.Out.find('\x1b'), std::string::npos) << piped.Out;
    EXPECT_EQ(piped.Err.find('\x1b'), std::string::npos) << piped.Err;
    EXPECT_EQ(piped.Out, Plain(drawn.Out));
    EXPECT_EQ(piped.Status, drawn.Status);
    EXPECT_EQ(sink.Read("out"), piped.Out);
    EXPECT_EQ(sink.Read("err"), piped.Err);
    EXPECT_EQ(filed.Status, piped.Status);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Terminal, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
