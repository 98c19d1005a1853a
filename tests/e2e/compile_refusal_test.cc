// /C never writes its records over what the user typed: over the text
// configuration itself (the names swapped, or one file named twice), over a
// tagline file the configuration lists (by any name), over any other file
// that is not a compiled configuration, over a working configuration with
// sets none of whose files exist, or onto a terminal. Each is refused with
// status 255 before anything is written, and every file stays byte for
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
                     const std::vector<std::string>& warnings = {},
                     const RunOptions& options = {}) const {
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult run = Run(args, options);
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

TEST_P(CompileRefusal, ATaglineFileListedWithTildeIsComparedAsAFile) {
  // The home directory is this one: "~/kitchen.tag" is kitchen.tag here,
  // under whatever name the output gives it.
  ASSERT_EQ(link(Dir.File("kitchen.tag").c_str(), Dir.File("hard.tag").c_str()), 0);
  ASSERT_EQ(symlink("kitchen.tag", Dir.File("soft.tag").c_str()), 0);
  Dir.Write("home.txt", TextLines({"Kitchen", "~/kitchen.tag", "0"}));
  Before = Contents();
  RunOptions home;
  home.ExtraEnv = {Cat("HOME=", Dir.Path)};
  const std::string same = "tagline file \"~/kitchen.tag\" and compiled config are the same file";
  for (const std::string& output : {std::string("kitchen.tag"), Dir.File("kitchen.tag"),
                                    std::string("./hard.tag"), std::string("soft.tag")})
    ExpectRefused({"/C", "home.txt", output}, same, {}, home);
}

TEST_P(CompileRefusal, OnlyACompiledConfigOrAnEmptyFileIsReplaced) {
  // The shape of a compiled configuration: whole 111-byte records, each
  // with a name of at most 30 bytes and a file name of at most 70.
  const std::string good = EntryRecord("Old", "old.tag", 4);
  struct Case {
    const char* What;
    std::string Bytes;
    bool Replaced;
  } cases[] = {
      {"an empty file", "", true},
      {"two records", good + good, true},
      {"lengths at their limits", EntryRecord(std::string(30, 'n'), std::string(70, 'f'), 1), true},
      {"a tagline file the configuration does not list", TextLines({"Keep me."}), false},
      {"a record and a byte more", good + "x", false},
      {"a record short of a byte", good.substr(1), false},
      {"a name length of 31", EntryRecord("Old", "old.tag", 4, 1, {"\0\0\0\0", 4}, 31), false},
      {"a file name length of 71",
       good + EntryRecord("Old", "old.tag", 4, 1, {"\0\0\0\0", 4}, -1, 71), false},
  };
  const std::string records =
      EntryRecord("Kitchen", "kitchen.tag", 3) + EntryRecord("Garden", "garden.tag", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Dir.Write("out.cfg", c.Bytes);
    Before = Contents();
    if (c.Replaced) {
      RunResult run = Run({"/C", "my.txt", "out.cfg"});
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(Dir.Read("out.cfg"), records);
    } else {
      ExpectRefused({"/C", "my.txt", "out.cfg"},
                    "output file \"out.cfg\" is not a compiled config, so it is left as it is");
    }
  }
}

TEST_P(CompileRefusal, ATextConfigWhoseFilesAreAllMissingKeepsAnExistingConfig) {
  // The slip: a tagline file given as the text configuration. Its lines
  // make sets whose files do not exist; a working QUIP.CFG stays, and so
  // does an empty one. A new file is written as ever.
  const std::vector<std::string> warnings = {
      "WARNING: tagline file \"tagline 2\" does not exist",
      "WARNING: numeric conversion at position1 of \"tagline 3\""};
  const std::string refused =
      "text config \"kitchen.tag\" names no tagline file that exists, so \"QUIP.CFG\" is left as "
      "it is";
  ExpectRefused({"/C", "kitchen.tag", "QUIP.CFG"}, refused, warnings);
  Dir.Write("QUIP.CFG", "");
  Before = Contents();
  ExpectRefused({"/C", "kitchen.tag", "QUIP.CFG"}, refused, warnings);

  RunResult fresh = Run({"/C", "kitchen.tag", "new.cfg"});
  EXPECT_EQ(fresh.Status, 0);
  EXPECT_EQ(Dir.Read("new.cfg"), EntryRecord("tagline 1", "tagline 2", 0));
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
