// How a run loads its compiled configuration: a missing one ends the run
// silently, a damaged or empty one with its error line, a shared read-only
// one is read, and the bytes no part of the program reads do not matter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/e2e_fixture.h"

namespace {

class Loader : public testing::TestWithParam<ProgramIdentity> {};

const std::string kInvalid = "the configuration files are invalid, try recompiling";
const std::string kNoFiles = "config does not have enough valid tagline filenames";

std::string Repeat(const std::string& record, int times) {
  std::string bytes;
  for (int i = 0; i < times; ++i) bytes += record;
  return bytes;
}

TEST_P(Loader, MissingConfigIsOnlyAWarningButADamagedOneIsAnError) {
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  const std::vector<std::string> args = {"/D", "/AC", "my.cfg", "/M", "/O", "msg.txt"};

  RunResult missing = dir.Run(GetParam(), args);
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Out, Screen(GetParam(), {ConfigNotFoundLine("my.cfg")}));

  // Two sound records and 28 bytes more.
  std::string record = EntryRecord("Tags", "tags.txt", 1);
  dir.Write("my.cfg", record + record + record.substr(0, 28));
  RunResult damaged = dir.Run(GetParam(), args);
  EXPECT_EQ(damaged.Status, 255);
  EXPECT_EQ(damaged.Out,
            Screen(GetParam(), {"DEBUG: Using config file my.cfg", ErrorLine(kInvalid)}));
  EXPECT_EQ(damaged.Err, "");
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(Loader, DamagedConfigsAreRefused) {
  // Each file is refused as a whole, even where its first records are
  // sound and name an existing tagline file.
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  std::string good = EntryRecord("Tags", "tags.txt", 1);
  struct Case {
    const char* What;
    std::string Bytes;
  };
  const Case cases[] = {
      {"250 bytes", good + good + good.substr(0, 28)},
      {"one byte", std::string(1, '\0')},
      {"256 records and one byte", Repeat(good, 256) + std::string(1, '\0')},
      {"257 records", Repeat(good, 257)},
      {"300 records", Repeat(good, 300)},
      {"name length 31",
       good + EntryRecord("Tags", "tags.txt", 1, 1, std::string_view("\0\0\0\0", 4), 31)},
      {"name length 255",
       EntryRecord("Tags", "tags.txt", 1, 1, std::string_view("\0\0\0\0", 4), 255)},
      {"file name length 71",
       good + EntryRecord("Tags", "tags.txt", 1, 1, std::string_view("\0\0\0\0", 4), -1, 71)},
      {"file name length 200",
       EntryRecord("Tags", "tags.txt", 1, 1, std::string_view("\0\0\0\0", 4), -1, 200)},
  };
  for (const Case& c : cases) {
    dir.Write("QUIP.CFG", c.Bytes);
    // Without arguments (only the current directory) and with a command line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"/M", "/O", "msg.txt"}}) {
      RunResult run = dir.Run(GetParam(), args);
      EXPECT_EQ(run.Status, 255) << c.What;
      EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(kInvalid)})) << c.What;
      EXPECT_EQ(run.Err, "") << c.What;
    }
    EXPECT_EQ(dir.Read("QUIP.CFG"), c.Bytes) << c.What;
  }
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(Loader, LimitsThemselvesAreSound) {
  // 256 records fill the table exactly; length bytes of 30 and 70 are full
  // fields. A loader that refuses these would refuse what the compiler writes.
  RunDir dir;
  std::string longName(66, 'f');
  longName += ".txt";
  dir.Write(longName, "Full field.\r\n");
  struct Case {
    const char* What;
    std::string Bytes;
  };
  const Case cases[] = {
      {"256 records", Repeat(EntryRecord("Tags", longName, 1), 256)},
      {"name of 30", EntryRecord(std::string(30, 'n'), longName, 1)},
      {"file name of 70", EntryRecord("Tags", longName, 1)},
  };
  for (const Case& c : cases) {
    dir.Write("QUIP.CFG", c.Bytes);
    RunResult run = dir.Run(GetParam(), {});
    EXPECT_EQ(run.Status, 0) << c.What;
    EXPECT_EQ(run.Out, Screen(GetParam(), {"Full field."})) << c.What;
  }
}

TEST_P(Loader, EmptyConfigHasNoTaglineFiles) {
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  dir.Write("QUIP.CFG", "");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"/M", "/O", "msg.txt"}}) {
    RunResult run = dir.Run(GetParam(), args);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(kNoFiles)}));
  }
  EXPECT_FALSE(dir.Exists("msg.txt"));
  EXPECT_EQ(dir.Read("QUIP.CFG"), "");
}

TEST_P(Loader, ReadOnlySharedConfigIsRead) {
  // A QUIP.CFG owned by root and not writable, read by an ordinary user,
  // here and along PATH.
  RunDir dir;
  std::string bin = dir.MakeDir("bin");
  dir.OneSet("Carpe diem.\r\n", 1);
  dir.WriteConfig({EntryRecord("Tags", "tags.txt", 1)}, "bin/QUIP.CFG");
  chmod(dir.Path.c_str(), 0755);
  chmod(dir.File("QUIP.CFG").c_str(), 0444);
  chmod(dir.File("bin/QUIP.CFG").c_str(), 0444);
  RunOptions options;
  options.Unprivileged = true;
  RunResult here = dir.Run(GetParam(), {}, options);
  EXPECT_EQ(here.Status, 0);
  EXPECT_EQ(here.Out, Screen(GetParam(), {"Carpe diem."}));
  EXPECT_EQ(here.Err, "");

  unlink(dir.File("QUIP.CFG").c_str());
  options.PathVariable = bin;
  RunResult alongPath = dir.Run(GetParam(), {"/P"}, options);
  EXPECT_EQ(alongPath.Status, 0);
  EXPECT_EQ(alongPath.Out, Screen(GetParam(), {"Carpe diem."}));
}

TEST_P(Loader, UnreadableConfigEndsWithRuntimeError5) {
  // Opening the configuration is not tested by the loader itself.
  RunDir dir;
  dir.OneSet("Carpe diem.\r\n", 1);
  chmod(dir.Path.c_str(), 0755);
  chmod(dir.File("QUIP.CFG").c_str(), 0);
  RunOptions options;
  options.Unprivileged = true;
  RunResult run = dir.Run(GetParam(), {}, options);
  ExpectRuntimeError(GetParam(), run, 5, Screen(GetParam(), {}), "QUIP.CFG: Permission denied");
}

TEST_P(Loader, ActiveAndReservedBytesDoNotMatter) {
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  const std::pair<std::uint8_t, std::string_view> cases[] = {
      {0, std::string_view("\0\0\0\0", 4)},
      {255, "\xff\x01\x80\x7f"},
      {7, "ABCD"},
  };
  for (const auto& [active, reserved] : cases) {
    dir.WriteConfig({EntryRecord("Tags", "tags.txt", 1, active, reserved)});
    std::string before = dir.Read("QUIP.CFG");
    RunResult run = dir.Run(GetParam(), {});
    EXPECT_EQ(run.Status, 0) << int(active);
    EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."})) << int(active);
    EXPECT_EQ(dir.Read("QUIP.CFG"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Loader, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
