// Which of its run modes a program chooses, where it finds QUIP.CFG, and
// how a run ends: the banner, "Nothing to do", the warning of a missing
// configuration, the debug line naming the configuration, and the error line
// with status 255.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e/e2e_fixture.h"

namespace {

// Starts the programs in fresh directories with chosen arguments and PATH values, and compares
// status, output and the files left behind with exact expectations. Screen builds the expected
// piped output from the program's banner and the lines given, so an extra or missing line fails a
// test. Several tests place a decoy, such as a second QUIP.CFG or an output file name, that would
// give away a wrong choice of configuration or a run that went on too long. The terminal test
// spells out its colour sequences instead of using Screen.
class RunControl : public testing::TestWithParam<ProgramIdentity> {};

const std::string kNothingToDo = "Nothing to do. For help run \"QUIP /?\"";

TEST_P(RunControl, NoArgumentsWithConfigHereShowsTaglineAndWritesNothing) {
  RunDir dir;
  dir.OneSet("Carpe diem.\r\n", 1);
  // Kept to show that a plain run leaves the configuration's bytes alone, not just the list of
  // names.
  std::string config = dir.Read("QUIP.CFG");
  RunResult run = dir.Run(GetParam(), {});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."}));
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(NamesIn(dir.Path), (std::set<std::string>{"QUIP.CFG", "tags.txt"}));
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
}

TEST_P(RunControl, NoArgumentsWithoutConfigHereSaysNothingToDo) {
  // A QUIP.CFG along PATH is not looked at without arguments, but any
  // argument finds and uses it.
  RunDir dir;
  std::string bin = dir.MakeDir("bin");
  dir.Write("tags.txt", "From the path.\r\n");
  // The entry's file name has no directory and tags.txt lies outside bin, so the second run also
  // shows that the name is not resolved beside the configuration.
  dir.WriteConfig({EntryRecord("Tags", "tags.txt", 1)}, "bin/QUIP.CFG");
  RunOptions options;
  options.PathVariable = bin + ":" + kPlainPath;

  RunResult bare = dir.Run(GetParam(), {}, options);
  EXPECT_EQ(bare.Status, 0);
  EXPECT_EQ(bare.Out, Screen(GetParam(), {kNothingToDo}));
  EXPECT_EQ(bare.Err, "");

  RunResult withSwitch = dir.Run(GetParam(), {"/P"}, options);
  EXPECT_EQ(withSwitch.Status, 0);
  EXPECT_EQ(withSwitch.Out, Screen(GetParam(), {"From the path."}));
}

TEST_P(RunControl, NoConfigAnywhereIsWarnedOfWithStatus0) {
  // The name searched is the one reported.
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  dir.MakeDir("empty");
  struct Case {
    std::vector<std::string> Args;
    bool SetPath;
  };
  // The plain argument my.cfg does not change the name searched for, and the warning still says
  // QUIP.CFG. /D comes twice, differing only in SetPath, and must end the same way; no debug line
  // comes before the warning.
  const Case cases[] = {
      {{"/P"}, true},     {{"/D"}, true},  {{"/D", "/M", "/O", "msg.txt"}, true},
      {{"my.cfg"}, true}, {{"/D"}, false}, {{"/X", "/Y"}, true},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.PathVariable = dir.File("empty") + ":" + kPlainPath;
    options.SetPath = c.SetPath;
    RunResult run = dir.Run(GetParam(), c.Args, options);
    EXPECT_EQ(run.Status, 0) << c.Args[0];
    EXPECT_EQ(run.Out, Screen(GetParam(), {ConfigNotFoundLine("QUIP.CFG")})) << c.Args[0];
    EXPECT_EQ(run.Err, "") << c.Args[0];
  }
  // One of the cases asks for /O msg.txt, yet a run without a configuration must end before it
  // creates the file.
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(RunControl, AlternativeConfigThatIsMissingIsWarnedOfWithStatus0) {
  // /AC replaces the QUIP.CFG that the search found here, and is named as
  // given.
  RunDir dir;
  // A usable QUIP.CFG lies here, so a program that fell back to it would show its tagline instead
  // of the warning.
  dir.OneSet("Carpe diem.\r\n", 1);
  // The switch works in lower case, before or after other switches, and as /A with the file name
  // following.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/AC", "missing.cfg"},
                                               {"/D", "/AC", "missing.cfg"},
                                               {"/ac", "missing.cfg", "/D", "/M", "/O", "msg.txt"},
                                               {"/A", "missing.cfg"}}) {
    RunResult run = dir.Run(GetParam(), args);
    EXPECT_EQ(run.Status, 0) << args[0];
    EXPECT_EQ(run.Out, Screen(GetParam(), {ConfigNotFoundLine("missing.cfg")})) << args[0];
    EXPECT_EQ(run.Err, "") << args[0];
  }
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(RunControl, DebugLineNamesTheConfigAsTheSearchFoundIt) {
  // QUIP reports the candidate exactly as it was built from the PATH entry,
  // QUIP2 the real path of the directory that holds it.
  RunDir dir;
  const ProgramIdentity& id = GetParam();
  dir.MakeDir("bin");
  dir.MakeDir("other");
  dir.Write("bin.txt", "Found in bin.\r\n");
  dir.Write("other.txt", "Found in other.\r\n");
  dir.WriteConfig({EntryRecord("Bin", "bin.txt", 1)}, "bin/QUIP.CFG");
  dir.WriteConfig({EntryRecord("Other", "other.txt", 1)}, "other/QUIP.CFG");
  // The test directory may itself be reached through a symbolic link, so the path expected of
  // QUIP2 has to start from its canonical form.
  std::string real = CanonicalPath(dir.Path);
  struct Case {
    std::string PathVariable;
    std::string DosPath;
    std::string Os2Path;
    std::string Tagline;
  };
  // A trailing slash is not doubled, and "bin/../other" stays as written for QUIP but is resolved
  // for QUIP2. In the fourth case a missing directory and an empty entry are passed over, and
  // other wins because it comes before bin. The relative entry "bin" stays relative for QUIP and
  // becomes absolute for QUIP2.
  const Case cases[] = {
      {dir.File("bin"), dir.File("bin/QUIP.CFG"), real + "/bin/QUIP.CFG", "Found in bin."},
      {dir.File("bin/"), dir.File("bin/QUIP.CFG"), real + "/bin/QUIP.CFG", "Found in bin."},
      {dir.File("bin/../other"), dir.File("bin/../other/QUIP.CFG"), real + "/other/QUIP.CFG",
       "Found in other."},
      {"/nonexistent::" + dir.File("other") + ":" + dir.File("bin"), dir.File("other/QUIP.CFG"),
       real + "/other/QUIP.CFG", "Found in other."},
      {"bin:" + kPlainPath, "bin/QUIP.CFG", real + "/bin/QUIP.CFG", "Found in bin."},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.PathVariable = c.PathVariable;
    RunResult run = dir.Run(id, {"/D"}, options);
    std::string path = id.IsDos ? c.DosPath : c.Os2Path;
    // Each configuration names its own tagline file, so the debug line and the tagline confirm
    // which one was really read, not just which path was printed.
    std::string file = c.Tagline == "Found in bin." ? "bin.txt" : "other.txt";
    EXPECT_EQ(run.Status, 0) << c.PathVariable;
    EXPECT_EQ(run.Out, Screen(id, {"DEBUG: Using config file " + path,
                                   "DEBUG: " + file + " contains 1 taglines", c.Tagline}))
        << c.PathVariable;
  }

  // The current directory is searched before every PATH entry.
  dir.Write("here.txt", "Found here.\r\n");
  // Has to come after the loop: with a configuration here, no case above would reach its PATH
  // entry.
  dir.WriteConfig({EntryRecord("Here", "here.txt", 1)});
  RunOptions options;
  options.PathVariable = dir.File("bin");
  RunResult run = dir.Run(id, {"/D"}, options);
  EXPECT_EQ(run.Out, Screen(id, {"DEBUG: Using config file " + dir.ConfigFoundHere(id),
                                 "DEBUG: here.txt contains 1 taglines", "Found here."}));
}

TEST_P(RunControl, AlternativeConfigIsNamedAsGiven) {
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  std::string config = dir.WriteConfig({EntryRecord("Tags", "tags.txt", 1)}, "my.cfg");
  // Even QUIP2 repeats the argument unchanged, "./" included, unlike the directories it finds
  // along PATH.
  for (const std::string& given : {std::string("my.cfg"), std::string("./my.cfg"), config}) {
    RunResult run = dir.Run(GetParam(), {"/D", "/AC", given});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(GetParam(), {"DEBUG: Using config file " + given,
                                           "DEBUG: tags.txt contains 1 taglines", "Carpe diem."}));
  }
}

TEST_P(RunControl, AtIsRefusedWithTheErrorLine) {
  RunDir dir;
  dir.OneSet("Carpe diem.\r\n", 1);
  // A dash serves as well as a slash, case does not matter, and letters after /AT do not save it.
  // In the last case the refusal comes before any debug line, help text or output file.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/AT"},
                                               {"/at"},
                                               {"-Atx"},
                                               {"/D", "/M", "/O", "msg.txt", "/AT", "/?"}}) {
    RunResult run = dir.Run(GetParam(), args);
    EXPECT_EQ(run.Status, 255) << args[0];
    EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine("/AT not supported in this version")}))
        << args[0];
    // The error line goes to standard output with the rest of the screen, so standard error stays
    // empty.
    EXPECT_EQ(run.Err, "") << args[0];
  }
  EXPECT_FALSE(dir.Exists("msg.txt"));
  // Other letters after /A are ignored.
  RunResult ignored = dir.Run(GetParam(), {"/AX"});
  EXPECT_EQ(ignored.Status, 0);
  EXPECT_EQ(ignored.Out, Screen(GetParam(), {"Carpe diem."}));
}

TEST_P(RunControl, ColoursOnATerminalEndWithTheReset) {
  // Banner light blue, "Nothing to do" cyan, the error line light red; the
  // terminal's own colours are put back at the end.
  RunDir dir;
  RunOptions options;
  options.Terminal = true;
  // Lines end in \r\n here because a terminal by default turns each \n written to it into that
  // pair.
  std::string banner = std::string("\x1b[0;94m") + GetParam().Banner + "\r\n";

  // The directory must still be empty at this point; the tagline run further down needs the
  // configuration that OneSet adds.
  RunResult nothing = dir.Run(GetParam(), {}, options);
  EXPECT_EQ(nothing.Status, 0);
  EXPECT_EQ(nothing.Out, banner + "\x1b[0;36m" + kNothingToDo + "\r\n\x1b[0m");

  RunResult refused = dir.Run(GetParam(), {"/AT"}, options);
  EXPECT_EQ(refused.Status, 255);
  // The reset follows the last line end even when the run ends with status 255.
  EXPECT_EQ(refused.Out,
            banner + "\x1b[0;91m" + ErrorLine("/AT not supported in this version") + "\r\n\x1b[0m");

  dir.OneSet("Carpe diem.\r\n", 1);
  RunResult tagline = dir.Run(GetParam(), {}, options);
  EXPECT_EQ(tagline.Status, 0);
  EXPECT_EQ(tagline.Out, banner + "\x1b[0;36mCarpe diem.\r\n\x1b[0m");
}

// Runs each test once per program; where the two differ, as in the path of the debug line, the
// test chooses by IsDos or a fixture helper.
INSTANTIATE_TEST_SUITE_P(Both, RunControl, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
