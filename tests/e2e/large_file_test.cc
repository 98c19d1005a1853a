// A large tagline file, read buffer by buffer in one pass: a count counts
// every kind of line end wherever a read ends, --collect finds what the
// file holds up to its end-of-file mark, and a read that fails anywhere in
// the file fails the run, leaving the files as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;
using fault::WriteRepeated;

// 24 MB of lines with every kind of line end, then a last line without one
// and an end-of-file mark; the lines after the mark are no data. A block
// of 3 lines has an odd length, so the reads' edges fall in every place of
// a line, a CR LF among them.
const std::string kBlock = "one tagline\r\nanother\nand a third\r";
constexpr std::size_t kBlocks = 24 * 1000 * 1000 / 33;
const std::string kTail =
    "the last, unended\x1A"
    "after the mark\r\nand more\r\n";
constexpr std::int32_t kLines = 3 * kBlocks + 1;

class LargeFile : public testing::TestWithParam<ProgramIdentity> {
 protected:
  void SetUp() override {
    ASSERT_EQ(kBlock.size() % 2, 1u);
    ASSERT_TRUE(WriteRepeated(dir.File("big.tag"), kBlock, kBlocks, kTail));
    dir.Write("QUIP.CFG", kStale);
  }

  const std::string kStale = EntryRecord("Big", "big.tag", 7);
  RunDir dir;
};

TEST_P(LargeFile, UpdateAndCompilerCountEveryLineUpToTheMark) {
  RunResult run = dir.Run(GetParam(), {"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("QUIP.CFG"), EntryRecord("Big", "big.tag", kLines));
  // The compiler counts the same way.
  dir.Write("big.txt", "Big\nbig.tag\n0\n");
  run = dir.Run(GetParam(), {"/C", "big.txt", "NEW.CFG"});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("NEW.CFG"), EntryRecord("Big", "big.tag", kLines));
}

TEST_P(LargeFile, AReadThatFailsAnywhereLeavesTheConfigurationAsItWas) {
  // Read 1 is the configuration's; the tagline file takes about 185 more:
  // its first, one just after, and reads in its middle and near its end.
  for (int n : {2, 3, 60, 120, 170}) {
    for (const char* fault : {"5", "signal:15"}) {
      SCOPED_TRACE(Cat("read ", std::to_string(n), " fails with ", fault));
      std::string log = dir.File("fault.log");
      unlink(log.c_str());
      RunOptions options;
      options.Cwd = dir.Path;
      options.ExtraEnv = {Cat("QUIP_FAULT=read:", std::to_string(n), ":", fault),
                          Cat("QUIP_FAULT_LOG=", log)};
      RunResult run = RunProcess(GetParam().Faults, {"/U", "QUIP.CFG"}, options);
      ASSERT_TRUE(dir.Exists("fault.log")) << "the run made fewer reads";
      if (fault[0] == 's') {
        EXPECT_EQ(run.Signal, 15) << run.Out << run.Err;
      } else {
        ExpectRuntimeError(GetParam(), run, 5, std::nullopt, "big.tag: Input/output error", "\n",
                           GetParam().FaultsName);
      }
      EXPECT_EQ(dir.Read("QUIP.CFG"), kStale);
      EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
    }
  }
}

TEST_P(LargeFile, CollectFindsTheTaglinesOfTheWholeFileUpToTheMark) {
  // A known tagline after each megabyte of lines, with every kind of line
  // end and blanks at the end; one after the end-of-file mark is no line of
  // the file.
  const char* ends[] = {"\r\n", "\n", "\r", "  \t\r\n"};
  std::string file;
  std::vector<std::string> message = {"Hello"};
  for (int i = 0; i < 24; ++i) {
    while (file.size() < static_cast<std::size_t>(i + 1) * 1000 * 1000) file += kBlock;
    std::string known = Cat("Known tagline ", std::to_string(i));
    file += Cat(known, ends[i % 4]);
    message.push_back(Cat("... ", known));
  }
  file +=
      "Before the mark\x1A"
      "After the mark\r\n";
  message.push_back("... Before the mark");
  message.push_back("... After the mark");
  message.push_back(" AB> ... New one");
  dir.Write("tags.txt", file);
  dir.Write("msg.txt", TextLines(message));
  // A read of the tagline file that fails in its middle changes nothing.
  for (int n : {60, 120}) {
    RunOptions options;
    options.Cwd = dir.Path;
    options.ExtraEnv = {Cat("QUIP_FAULT=read:", std::to_string(n), ":5")};
    RunResult failed = RunProcess(GetParam().Faults, {"--collect", "tags.txt", "msg.txt"}, options);
    ExpectRuntimeError(GetParam(), failed, 5, std::nullopt, "tags.txt: Input/output error", "\n",
                       GetParam().FaultsName);
    EXPECT_TRUE(dir.Read("tags.txt") == file) << "read " << n << " failed, and tags.txt changed";
  }
  RunResult run = dir.Run(GetParam(), {"--collect", "tags.txt", "msg.txt"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            Screen(GetParam(),
                   {"Added: After the mark", "Added: New one",
                    "2 taglines added to \"tags.txt\", 25 already there, run /U to count them"}))
      << run.Out;
  // Compared whole without a diff, which would take memory by the square
  // of 24 MB when they differ.
  const std::string now = dir.Read("tags.txt");
  const std::string want =
      Cat(file.substr(0, file.find('\x1A')), "\r\nAfter the mark\r\nNew one\r\n");
  EXPECT_TRUE(now == want) << "tags.txt holds " << now.size() << " bytes, not " << want.size()
                           << "; it ends with "
                           << testing::PrintToString(now.substr(now.size() - 40));
}

INSTANTIATE_TEST_SUITE_P(Both, LargeFile, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
