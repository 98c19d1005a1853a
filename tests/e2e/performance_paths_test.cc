// The paths that save reading keep every outcome: a quantity far above the
// file's line count (a file that shrank since /U) ends as it always did, on
// the console, in the status and in the message file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/identities.h"
#include "support/process.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

class StaleQuantity : public testing::TestWithParam<ProgramIdentity> {
 protected:
  RunResult Run(const std::vector<std::string>& args) {
    RunOptions options;
    options.Cwd = dir.Path;
    return RunProcess(GetParam().Binary, args, options);
  }

  std::string Banner() const { return std::string(GetParam().Banner) + "\n"; }

  TempDir dir;
};

const std::string kMessage = "Hello all,\r\n\r\nsee you.\r\n";
const std::string kTooManyEmpty = "*** tagline file has too many empty lines (ERR) ***\n";

TEST_P(StaleQuantity, FileOfEmptyLinesFailsAsBefore) {
  // Three empty lines and a quantity a hundred times that: every draw past
  // the end is empty, whether it is read or not.
  dir.Write("tags.txt", "\r\n\r\n\r\n");
  dir.Write("QUIP.CFG", EntryRecord("Tags", "tags.txt", 300));
  dir.Write("msg.txt", kMessage);
  RunResult run = Run({"/D", "/AC", "QUIP.CFG", "/P", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Banner() + "DEBUG: Using config file QUIP.CFG\n" +
                         "DEBUG: tags.txt contains 300 taglines\n" + kTooManyEmpty);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(dir.Read("msg.txt"), kMessage);
}

TEST_P(StaleQuantity, ADrawEndsWithALineOfTheFileOrTheFailure) {
  // Three taglines and a quantity of 300: a run shows one of them and
  // appends it (a draw among the first three lines came up), or fails
  // after 100 draws past the end and leaves the message as it was.
  dir.Write("tags.txt", "One\r\nTwo\r\nThree\r\n");
  dir.Write("QUIP.CFG", EntryRecord("Tags", "tags.txt", 300));
  const std::string credit = std::string(GetParam().Credit) + "\r\n";
  for (int i = 0; i < 6; ++i) {
    dir.Write("msg.txt", kMessage);
    RunResult run = Run({"/AC", "QUIP.CFG", "/O", "msg.txt"});
    if (run.Status == 255) {
      EXPECT_EQ(run.Out, Banner() + kTooManyEmpty);
      EXPECT_EQ(dir.Read("msg.txt"), kMessage);
      continue;
    }
    ASSERT_EQ(run.Status, 0) << run.Out;
    bool shown = false;
    for (const char* tagline : {"One", "Two", "Three"}) {
      if (run.Out != Banner() + tagline + "\n") continue;
      shown = true;
      EXPECT_EQ(dir.Read("msg.txt"), kMessage + tagline + "\r\n" + credit);
    }
    EXPECT_TRUE(shown) << run.Out;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, StaleQuantity, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
