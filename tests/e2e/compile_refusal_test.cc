// /C never writes its records over what the user typed: over the text
// configuration itself (the names swapped, or one file named twice), over a
// tagline file the configuration lists, or onto a terminal. Each is refused
// with status 255 before anything is written, and every file stays byte for
// byte as it was. A pipe or a file named on the shell's redirection still
// takes the records.
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

const std::string kSameFile = "text config and compiled config are the same file";
const std::string kTerminal = "compiled config cannot be written to a terminal";

class CompileRefusal : public CommandTest {
 protected:
  // A text configuration of two sets, the tagline files it lists, and
  // QUIP.CFG compiled from it.
  void SetUp() override {
    Dir.Write("kitchen.tag", NumberedLines(3));
    Dir.Write("garden.tag", NumberedLines(2));
    Dir.Write("my.txt", TextLines({"Kitchen", "kitchen.tag", "0", "Garden", "garden.tag", "0"}));
    Dir.WriteConfig(
        {EntryRecord("Kitchen", "kitchen.tag", 3), EntryRecord("Garden", "garden.tag", 2)});
    Before = Contents();
  }

  // Every name in the directory with its bytes (a link as what it reads).
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : NamesIn(Dir.Path)) files[name] = Dir.Read(name);
    return files;
  }

  // The run was refused with `message` after the Compiling line, and no
  // file was touched.
  void ExpectRefused(const std::vector<std::string>& args, const std::string& message,
                     const std::vector<std::string>& warnings = {}) const {
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult run = Run(args);
    EXPECT_EQ(run.Status, 255);
    std::vector<std::string> lines = {CompilingLine(args[1], args[2])};
    lines.insert(lines.end(), warnings.begin(), warnings.end());
    lines.push_back(ErrorLine(message));
    EXPECT_EQ(run.Out, Screen(GetParam(), lines));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Contents(), Before);
  }

  std::map<std::string, std::string> Before;
};

TEST_P(CompileRefusal, CompiledConfigAsTheInputIsRefused) {
  // The two names swapped: the binary file is no text configuration, and
  // the text configuration is not overwritten.
  ExpectRefused({"/C", "QUIP.CFG", "my.txt"},
                "text config \"QUIP.CFG\" is a compiled config, not a text config");
  // A byte 0 anywhere, also past a Ctrl-Z and in a line longer than the 255
  // bytes the parser keeps, marks the input.
  Dir.Write("late.txt", TextLines({"One", "kitchen.tag", "0", std::string(300, 'x') + '\0'}));
  Dir.Write("marked.txt", TextLines({"One", "kitchen.tag", "0", "\x1A", std::string(1, '\0')}));
  Before = Contents();
  ExpectRefused({"/C", "late.txt", "out.cfg"},
                "text config \"late.txt\" is a compiled config, not a text config");
  ExpectRefused({"/C", "marked.txt", "out.cfg"},
                "text config \"marked.txt\" is a compiled config, not a text config");
}

TEST_P(CompileRefusal, OutputThatIsTheInputIsRefused) {
  ASSERT_EQ(symlink("my.txt", Dir.File("link.txt").c_str()), 0);
  ASSERT_EQ(link(Dir.File("my.txt").c_str(), Dir.File("hard.txt").c_str()), 0);
  Before = Contents();
  ExpectRefused({"/C", "my.txt", "my.txt"}, kSameFile);
  ExpectRefused({"/C", "my.txt", "./my.txt"}, kSameFile);
  ExpectRefused({"/C", "my.txt", "link.txt"}, kSameFile);
  ExpectRefused({"/C", "link.txt", "hard.txt"}, kSameFile);
  ExpectRefused({"/C", "my.txt", Dir.File("my.txt")}, kSameFile);
}

TEST_P(CompileRefusal, StandardOutputAppendingToTheInputIsRefused) {
  // The shell opens the text configuration as standard output; the
  // records would go after the user's lines. (Quiet, so that no console
  // line goes there either.)
  const std::string before = Dir.Read("my.txt");
  RunOptions options;
  options.Cwd = Dir.Path;
  RunResult run = RunProcess(
      "/bin/sh", {"-c", "exec \"$0\" -q /C my.txt \"\" >>my.txt", GetParam().Binary}, options);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Err, ErrorLine(kSameFile) + "\n");
  EXPECT_EQ(Dir.Read("my.txt"), before);
}

TEST_P(CompileRefusal, OutputThatIsAListedTaglineFileIsRefused) {
  // Only known once the configuration is read: its warnings come first.
  ASSERT_EQ(symlink("garden.tag", Dir.File("garden-link").c_str()), 0);
  Dir.Write("more.txt", TextLines({"Kitchen", "kitchen.tag", "0", "Garden", "garden.tag", "1",
                                   "Gone", "gone.tag", "1"}));
  Before = Contents();
  const std::string gone = "WARNING: tagline file \"gone.tag\" does not exist";
  ExpectRefused({"/C", "more.txt", "kitchen.tag"},
                "tagline file \"kitchen.tag\" and compiled config are the same file", {gone});
  ExpectRefused({"/C", "more.txt", "garden-link"},
                "tagline file \"garden.tag\" and compiled config are the same file", {gone});
}

TEST_P(CompileRefusal, TerminalAsTheOutputIsRefused) {
  RunOptions options;
  options.Terminal = true;
  for (const std::string& output : {std::string(""), std::string("/dev/tty")}) {
    SCOPED_TRACE(output);
    RunResult run = Run({"/C", "my.txt", output}, options);
    EXPECT_EQ(run.Status, 255);
    // Nothing of a record reaches the screen: the console lines only.
    EXPECT_EQ(run.Out, Cat("\x1b[0;94m", GetParam().Banner, "\r\n\x1b[0;36m",
                           CompilingLine("my.txt", output), "\r\n\x1b[0;91m", ErrorLine(kTerminal),
                           "\r\n\x1b[0m"));
    EXPECT_EQ(Contents(), Before);
  }
}

TEST_P(CompileRefusal, PipesAndRedirectedFilesStillTakeTheRecords) {
  const std::string records =
      EntryRecord("Kitchen", "kitchen.tag", 3) + EntryRecord("Garden", "garden.tag", 2);
  RunResult piped = Run({"-q", "/C", "my.txt", ""});
  EXPECT_EQ(piped.Status, 0);
  EXPECT_EQ(piped.Out, records);

  RunOptions options;
  options.Cwd = Dir.Path;
  RunResult redirected = RunProcess(
      "/bin/sh", {"-c", "exec \"$0\" -q /C my.txt \"\" >new.cfg", GetParam().Binary}, options);
  EXPECT_EQ(redirected.Status, 0);
  EXPECT_EQ(Dir.Read("new.cfg"), records);

  // /dev/null is a character device, not a terminal.
  RunResult discarded = Run({"/C", "my.txt", "/dev/null"});
  EXPECT_EQ(discarded.Status, 0);
}

INSTANTIATE_TEST_SUITE_P(Both, CompileRefusal, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
