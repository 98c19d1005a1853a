// The programs start, show their banners and say there is nothing to do.
#include <gtest/gtest.h>

#include "support/identities.h"
#include "support/process.h"
#include "support/temp_dir.h"

class Smoke : public testing::TestWithParam<ProgramIdentity> {};

TEST_P(Smoke, NothingToDoInAnEmptyDirectory) {
  TempDir dir;
  RunOptions options;
  options.Cwd = dir.Path;
  RunResult run = RunProcess(GetParam().Binary, {}, options);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            std::string(GetParam().Banner) + "\nNothing to do. For help run \"QUIP /?\"\n");
  EXPECT_EQ(run.Err, "");
}

INSTANTIATE_TEST_SUITE_P(Both, Smoke, testing::Values(kQuip, kQuip2), IdentityName());
