// The programs start, show their banners and say there is nothing to do.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/temp_dir.h"

TEST(Smoke, NothingToDoInAnEmptyDirectory) {
  TempDir dir;
  RunOptions options;
  options.Cwd = dir.Path;
  RunResult quip = RunProcess(QUIP_BIN, {}, options);
  EXPECT_EQ(quip.Status, 0);
  EXPECT_EQ(quip.Out,
            "Quipsmith v0.49 Copyright (c) 2026 the Quipsmith team, released 22 Dec 2026\n"
            "Nothing to do. For help run \"QUIP /?\"\n");
  RunResult quip2 = RunProcess(QUIP2_BIN, {}, options);
  EXPECT_EQ(quip2.Status, 0);
  EXPECT_EQ(quip2.Out,
            "Quipsmith/2  v0.49 Copyright (c) 2026 the Quipsmith team, released 22 Dec 2026\n"
            "Nothing to do. For help run \"QUIP /?\"\n");
}
