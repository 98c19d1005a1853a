// --help and --version are whole arguments: --help shows what /? shows and
// the long options after it, --version writes the banner only; any other
// argument that begins "--" is an unknown option and is ignored, and either
// name given as the value of an option is only a value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/identities.h"
#include "support/process.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

class LongOptions : public testing::TestWithParam<ProgramIdentity> {
 protected:
  // QUIP.CFG in the current directory draws the one line there is, so a run
  // that goes on to the draw is told apart from one that stopped.
  void SetUp() override {
    Dir.Write("one.tag", "Only line\n");
    Dir.Write("QUIP.CFG", EntryRecord("One", "one.tag", 1));
  }

  RunResult Run(const std::vector<std::string>& args, bool terminal = false) {
    RunOptions options;
    options.Cwd = Dir.Path;
    options.Terminal = terminal;
    return RunProcess(GetParam().Binary, args, options);
  }

  std::string Banner() const { return std::string(GetParam().Banner) + "\n"; }
  std::string Drawn() const { return Banner() + "Only line\n"; }

  TempDir Dir;
};

TEST_P(LongOptions, HelpIsTheGeneralHelpThenTheLongOptions) {
  const std::vector<std::string> longOptions = {
      "",
      "<long options>",
      "        --help    this help, with the long options",
      "     --version    the banner line only",
      "   --quiet, -q    only data on standard output, messages to standard error",
      "     --set [n]    draw only from the set named [n] (again: more sets)",
      "        --fair    each tagline of those sets equally likely",
      "   --match [t]    only taglines that hold the text [t] (again: all texts)",
      "--max-length [n]",
      "                  only taglines of at most [n] characters",
      "   --fresh [n]    none of the last [n] taglines drawn with --fresh",
      "        --pick    show it on the terminal first: take it, another, or none",
      "        --list    list the taglines as name:line:tagline instead of drawing",
      " --collect [f]    add to tagline file [f] the new taglines of the messages",
      "                  named after it (none: standard input)",
      " --charset [c]    the message (or [f]) is cp437 or utf-8, whatever its text",
      "                  shows; keep: taglines go in as they are",
  };
  // Then the examples on Linux.
  std::vector<std::string> after = longOptions;
  for (const std::string& row : LinuxExampleRows(GetParam().Name)) after.push_back(row);
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    RunResult slash = Run({"/?"}, terminal);
    RunResult dashes = Run({"--help"}, terminal);
    // The screen's closing empty line, and the colour reset on a terminal.
    const std::string end = terminal ? "\r\n" : "\n";
    const std::string tail = terminal ? end + "\x1b[0m" : end;
    ASSERT_TRUE(slash.Out.ends_with(tail)) << slash.Out;
    std::string rows = slash.Out.substr(0, slash.Out.size() - tail.size());
    EXPECT_EQ(dashes.Status, 0);
    EXPECT_EQ(dashes.Out, rows + TextLines(after, end) + tail);
    EXPECT_EQ(dashes.Err, "");
    EXPECT_NE(dashes.Out.find("<switches>"), std::string::npos);
  }
}

TEST_P(LongOptions, TheLinuxExamplesOfTheHelpRunAsTheyStand) {
  // Each command as --help shows it, run by the shell in a home of its own
  // with the program on PATH under its own name.
  RunDir home;
  home.MakeDir("bin");
  home.MakeDir("taglines");
  home.MakeDir("mail");
  home.Write("taglines/kitchen.tag", "Carpe diem.\n");
  home.WriteConfig({EntryRecord("Kitchen", "~/taglines/kitchen.tag", 1)}, "taglines/QUIP.CFG");
  home.Write("taglines/kept.tag", "Old one\n");
  home.Write("mail/saved.txt", "Nice one:\n... New one\n");
  home.Write("msg.txt", "Hello\n");
  ASSERT_EQ(symlink(GetParam().Binary, home.File(Cat("bin/", GetParam().Name)).c_str()), 0);
  std::vector<std::string> commands;
  std::vector<std::string> rows = LinuxExampleRows(GetParam().Name);
  for (std::size_t i = 2; i < rows.size(); i += 2) commands.push_back(rows[i]);
  ASSERT_EQ(commands.size(), 3u);
  RunOptions options;
  options.Cwd = home.Path;
  options.PathVariable = Cat(home.File("bin"), ":/usr/bin:/bin");
  options.ExtraEnv = {Cat("HOME=", home.Path)};
  std::vector<RunResult> runs;
  for (const std::string& command : commands) {
    runs.push_back(RunProcess("/bin/sh", {"-c", command}, options));
    EXPECT_EQ(runs.back().Status, 0) << command << runs.back().Err;
  }
  const std::string tagged = TextLines({"... Carpe diem.", GetParam().Credit}, "\n");
  EXPECT_EQ(home.Read("msg.txt"), "Hello\n" + tagged);
  EXPECT_EQ(runs[1].Out, tagged);
  EXPECT_EQ(home.Read("taglines/kept.tag"), "Old one\nNew one\n");
}

TEST_P(LongOptions, VersionWritesTheBannerOnly) {
  // Also with a configuration at hand and debug mode on before it: nothing
  // is drawn and no debug line is written.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                               {"/D", "--version"},
                                               {"/M", "/O", "msg.txt", "--version", "/AT"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult run = Run(args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Banner());
    EXPECT_EQ(run.Err, "");
  }
  EXPECT_FALSE(Dir.Exists("msg.txt"));
}

TEST_P(LongOptions, OnlyTheWholeArgumentIsALongOption) {
  struct Case {
    std::vector<std::string> Args;
    std::string Out;
    int Status;
  };
  const std::string refused = "*** /AT not supported in this version (ERR) ***\n";
  const std::vector<Case> cases = {
      // Other arguments beginning "--" are unknown options: the run goes on.
      {{"--HELP"}, Drawn(), 0},
      {{"--helpx"}, Drawn(), 0},
      {{"--version=1"}, Drawn(), 0},
      {{"--verbose"}, Drawn(), 0},
      {{"-help"}, Drawn(), 0},  // "-h": no such option
      // A command before it ends the run first.
      {{"/AT", "--help"}, Banner() + refused, 255},
      {{"/AT", "--version"}, Banner() + refused, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Err, "");
  }
}

TEST_P(LongOptions, AsAnOptionValueTheyAreFileNames) {
  // /O takes "--help" as the message's name, /M creates it.
  RunResult run = Run({"/M", "/CL2", "/O", "--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Drawn());
  EXPECT_EQ(Dir.Read("--help"), "Only line\n");

  // /AC takes "--version" as the configuration's name.
  Dir.Write("--version", EntryRecord("One", "one.tag", 1));
  RunResult named = Run({"/D", "/AC", "--version"});
  EXPECT_EQ(named.Status, 0);
  EXPECT_EQ(
      named.Out,
      Banner() +
          "DEBUG: Using config file --version\nDEBUG: one.tag contains 1 taglines\nOnly line\n");
}

TEST_P(LongOptions, AfterACommandTheyAreNeverLookedAt) {
  Dir.Write("sets.txt", "One\none.tag\n1\n");
  RunResult run = Run({"/C", "sets.txt", "out.cfg", "--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Banner() +
                         "Compiling \"sets.txt\" \xe2\x94\x80\xe2\x94\x80> \"out.cfg\" ...\n"
                         "Writing 1 entries to \"out.cfg\" ...\n");
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("One", "one.tag", 1));
}

INSTANTIATE_TEST_SUITE_P(Both, LongOptions, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
