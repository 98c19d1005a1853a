// After a line that reports a failed file operation, the line Linux tools
// write: "<program>: <file>: <the system's text>" on standard error, the
// program named as it was run, without its directory. Lines for any other
// error get none (the other tests check standard error whole).
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

class FailureLine : public CommandTest {};

TEST_P(FailureLine, NamesTheProgramAsItWasRun) {
  // A link of another name in a directory of its own.
  Dir.MakeDir("bin");
  const std::string tagger = Dir.File("bin/tagger");
  ASSERT_EQ(symlink(GetParam().Binary, tagger.c_str()), 0);
  Dir.WriteConfig({EntryRecord("Gone", "gone.tag", 1)});
  RunOptions options;
  options.Cwd = Dir.Path;
  RunResult run = RunProcess(tagger, {"/U", "QUIP.CFG"}, options);
  ExpectRuntimeError(GetParam(), run, 2, std::nullopt, "gone.tag: No such file or directory", "\n",
                     "tagger");
}

TEST_P(FailureLine, FollowsTheErrorLineOfAMessageThatCannotBeOpened) {
  Dir.OneSet("Carpe diem.\r\n", 1);
  const std::string message = Dir.Write("msg.txt", "Hello\r\n");
  chmod(message.c_str(), 0444);
  Dir.OpenToAll();
  RunOptions nobody;
  nobody.Unprivileged = true;
  RunResult run = Run({"/O", "msg.txt"}, nobody);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem.", ErrorLine("could not open output file")}));
  EXPECT_EQ(run.Err, ::FailureLine(GetParam().Name, "msg.txt: Permission denied"));
  EXPECT_EQ(Dir.Read("msg.txt"), "Hello\r\n");
}

TEST_P(FailureLine, FollowsTheErrorLineOfAConfigurationThatCannotBeRead) {
  // The configuration's read is the run's first; the fault build is run
  // under its own name.
  Dir.OneSet("Carpe diem.\r\n", 1);
  RunOptions options;
  options.Cwd = Dir.Path;
  options.ExtraEnv = {"QUIP_FAULT=read:1:5"};
  RunResult run = RunProcess(GetParam().Faults, {"/AC", "QUIP.CFG"}, options);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine("can't read configuration files")}));
  EXPECT_EQ(run.Err, ::FailureLine(GetParam().FaultsName, "QUIP.CFG: Input/output error"));
}

TEST_P(FailureLine, NamesAnOutputWhosePathCannotBeWalked) {
  // The walk to the file fails before anything is opened: a directory on
  // the way is missing, or the path ends in a directory.
  Dir.Write("tags.txt", "Carpe diem.\n");
  Dir.Write("my.txt", "Tags\ntags.txt\n0\n");
  Dir.MakeDir("sub");
  struct Case {
    const char* Output;
    int Number;
    const char* Failure;
  } cases[] = {
      {"nodir/OUT.CFG", 3, "nodir/OUT.CFG: No such file or directory"},
      {"sub/", 5, "sub/: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    ExpectRuntimeError(GetParam(), Run({"/C", "my.txt", c.Output}), c.Number, std::nullopt,
                       c.Failure);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, FailureLine, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
