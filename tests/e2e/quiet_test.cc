// --quiet and -q: standard output holds only what a command writes as data
// (the lines appended to a message that is standard output, the records of
// /C); warnings, error lines and the runtime error line go to standard error
// with their text unchanged, debug lines with every other line; the statuses
// stay as they are. The help screens and --version are still shown.
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

class Quiet : public CommandTest {
 protected:
  // One set of one line, so every draw gives the same tagline.
  void SetUp() override {
    Dir.Write("one.tag", "Only line\n");
    Dir.WriteConfig({EntryRecord("One", "one.tag", 1)}, "sets.cfg");
  }

  std::string Credit() const { return GetParam().Credit; }
};

TEST_P(Quiet, StandardOutputHoldsExactlyTheAppendedLines) {
  Dir.Write("msg.txt", "Hello\n");
  struct Case {
    std::vector<std::string> Args;
    std::string Out;
  };
  const Case cases[] = {
      {{"--quiet", "/AC", "sets.cfg", "/CL2", "/M", "/O", "/dev/stdout"}, "Only line\n"},
      {{"-q", "/AC", "sets.cfg", "/P", "/M", "/O", "/dev/stdout"},
       TextLines({"... Only line", Credit()}, "\n")},
      // Anywhere on the command line; the empty name is standard output too.
      {{"/AC", "sets.cfg", "/CL1", "-q", "/M"}, TextLines({Credit(), "Only line"}, "\n")},
      {{"/AC", "sets.cfg", "/CL2", "/M", "/O", "/dev/stdout", "--quiet"}, "Only line\n"},
      // The tagline shown on the console is no data: nothing at all.
      {{"-q", "/AC", "sets.cfg"}, ""},
      {{"-q", "/AC", "sets.cfg", "/O", "msg.txt"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Err, "");
  }
  EXPECT_EQ(Dir.Read("msg.txt"), TextLines({"Hello", "Only line", Credit()}, "\n"));

  // Tagged now: the hook's second run says so on standard error only.
  RunResult again = Run({"-q", "/AC", "sets.cfg", "/O", "msg.txt"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out, "");
  EXPECT_EQ(again.Err, "WARNING: output file \"msg.txt\" already holds a tagline\n");
  EXPECT_EQ(Dir.Read("msg.txt"), TextLines({"Hello", "Only line", Credit()}, "\n"));
}

TEST_P(Quiet, AsAnOptionValueItIsOnlyAValue) {
  RunResult named = Run({"/AC", "sets.cfg", "/M", "/CL2", "/O", "-q"});
  EXPECT_EQ(named.Status, 0);
  EXPECT_EQ(named.Out, Screen(GetParam(), {"Only line"}));
  EXPECT_EQ(Dir.Read("-q"), "Only line\n");

  RunResult config = Run({"/AC", "--quiet"});
  EXPECT_EQ(config.Status, 0);
  EXPECT_EQ(config.Out, Screen(GetParam(), {ConfigNotFoundLine("--quiet")}));
  EXPECT_EQ(config.Err, "");
}

TEST_P(Quiet, CompilerWarningsGoToStandardErrorAndTheRecordsToStandardOutput) {
  Dir.Write("kitchen.tag", NumberedLines(4));
  Dir.Write("empty.tag", "");
  Dir.Write("sets.txt", TextLines({"Kitchen", "kitchen.tag", "0", "Empty", "empty.tag", "0", "Gone",
                                   "gone.tag", "x"}));
  const std::string records = EntryRecord("Kitchen", "kitchen.tag", 4) +
                              EntryRecord("Empty", "empty.tag", 0) +
                              EntryRecord("Gone", "gone.tag", 0);
  const std::vector<std::string> warnings = {NoTaglinesLine("empty.tag"),
                                             "WARNING: tagline file \"gone.tag\" does not exist",
                                             "WARNING: numeric conversion at position1 of \"x\""};

  // The same warning lines as a run that is not quiet writes among its own.
  RunResult plain = Run({"/C", "sets.txt", "plain.cfg"});
  std::vector<std::string> lines = {CompilingLine("sets.txt", "plain.cfg")};
  lines.insert(lines.end(), warnings.begin(), warnings.end());
  lines.push_back(WritingLine(3, "plain.cfg"));
  EXPECT_EQ(plain.Out, Screen(GetParam(), lines));

  RunResult toFile = Run({"-q", "/C", "sets.txt", "out.cfg"});
  EXPECT_EQ(toFile.Status, 0);
  EXPECT_EQ(toFile.Out, "");
  EXPECT_EQ(toFile.Err, TextLines(warnings, "\n"));
  EXPECT_EQ(Dir.Read("out.cfg"), records);

  RunResult toOutput = Run({"/C", "sets.txt", "", "--quiet"});
  EXPECT_EQ(toOutput.Status, 0);
  EXPECT_EQ(toOutput.Out, records);
  EXPECT_EQ(toOutput.Err, TextLines(warnings, "\n"));
}

TEST_P(Quiet, UpdateWritesOnlyItsWarnings) {
  Dir.Write("kitchen.tag", NumberedLines(4));
  Dir.Write("empty.tag", "");
  Dir.WriteConfig({EntryRecord("Kitchen", "kitchen.tag", 2), EntryRecord("Empty", "empty.tag", 0)});
  RunResult run = Run({"-q", "/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, NoTaglinesLine("empty.tag") + "\n");
  EXPECT_EQ(Dir.Read("QUIP.CFG"),
            EntryRecord("Kitchen", "kitchen.tag", 4) + EntryRecord("Empty", "empty.tag", 0));
}

TEST_P(Quiet, ErrorLinesGoToStandardErrorWithTheirStatus) {
  Dir.WriteConfig({EntryRecord("Gone", "gone.tag", 1)}, "gone.cfg");
  Dir.MakeDir("adir");
  struct Case {
    std::vector<std::string> Args;
    std::string Err;
    int Status;
  };
  const Case cases[] = {
      {{"-q", "/AT"}, ErrorLine("/AT not supported in this version"), 255},
      {{"-q", "/U", "none.cfg"}, ErrorLine("can not find file for update"), 255},
      {{"-q", "/AC", "gone.cfg"},
       Cat(MissingFileLine("gone.tag"), "\n",
           ErrorLine("config does not have enough valid tagline filenames")),
       255},
      {{"-q", "/AC", "sets.cfg", "/M", "/O", "adir"},
       // and the line that says why
       Cat(ErrorLine("could not open output file"), "\n", GetParam().Name,
           ": adir: Is a directory"),
       255},
      {{"-q", "/C", "sets.cfg", "new.cfg"},
       ErrorLine("text config \"sets.cfg\" is a compiled config, not a text config"),
       255},
      // A configuration not found is a warning; the status stays 0.
      {{"-q", "/AC", "none.cfg"}, ConfigNotFoundLine("none.cfg"), 0},
      {{"-q", "/P"}, ConfigNotFoundLine("QUIP.CFG"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.Err + "\n");
  }
  EXPECT_FALSE(Dir.Exists("new.cfg"));
}

TEST_P(Quiet, RuntimeErrorLineGoesToStandardError) {
  // QUIP writes it to standard output when not quiet; under --quiet both
  // programs write it to standard error. The status is the error number.
  Dir.WriteConfig({EntryRecord("Gone", "gone.tag", 1)});
  RunResult run = Run({"/U", "QUIP.CFG", "-q"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  ExpectErrorStreamRuntimeError(GetParam(), run.Err, 2, "gone.tag: No such file or directory");
  EXPECT_EQ(Dir.Read("QUIP.CFG"), EntryRecord("Gone", "gone.tag", 1));
}

TEST_P(Quiet, WithDebugModeEveryLineGoesToStandardError) {
  Dir.Write("msg.txt", "Hello\n");
  RunResult draw = Run({"-q", "/D", "/AC", "sets.cfg", "/CL2", "/O", "msg.txt"});
  EXPECT_EQ(draw.Status, 0);
  EXPECT_EQ(draw.Out, "");
  EXPECT_EQ(draw.Err,
            TextLines({"DEBUG: Using config file sets.cfg", "DEBUG: one.tag contains 1 taglines",
                       "Only line", "DEBUG: Appending tagline to \"msg.txt\"",
                       "Adding tagline to \"msg.txt\" ..."},
                      "\n"));
  EXPECT_EQ(Dir.Read("msg.txt"), "Hello\nOnly line\n");

  Dir.Write("sets.txt", TextLines({"One", "one.tag", "0"}));
  RunResult compile = Run({"/D", "/C", "sets.txt", "", "-q"});
  EXPECT_EQ(compile.Status, 0);
  EXPECT_EQ(compile.Out, EntryRecord("One", "one.tag", 1));
  EXPECT_EQ(compile.Err, TextLines({CompilingLine("sets.txt", ""),
                                    Cat("DEBUG: ", QuotedColumn("One"), "1"), WritingLine(1, "")},
                                   "\n"));
}

TEST_P(Quiet, HelpScreensAndVersionAreStillShown) {
  // The help screen whole, on standard output; only the start-up banner
  // before it is left out.
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"/?"}, {"/C?"}, {"/C??"}, {"--help"}}) {
    SCOPED_TRACE(help.front());
    RunResult plain = Run(help);
    std::vector<std::string> quietArgs = {"-q"};
    quietArgs.insert(quietArgs.end(), help.begin(), help.end());
    RunResult quiet = Run(quietArgs);
    EXPECT_EQ(quiet.Status, 0);
    ASSERT_TRUE(plain.Out.starts_with(Banner() + Banner()));
    EXPECT_EQ(quiet.Out, plain.Out.substr(Banner().size()));
    EXPECT_EQ(quiet.Err, "");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--quiet", "--version"}, {"--version", "-q"}}) {
    RunResult version = Run(args);
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, Banner());
    EXPECT_EQ(version.Err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Quiet, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
