// Parts run at once in processes of their own: what each leaves in its
// output reaches the caller, and a part whose process ends before it has
// finished is run again by the caller.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "build/posix_parts.h"

namespace {

struct Record {
  int Part = -1;
  pid_t Process = 0;
};

struct PartsSetup {
  pid_t Caller = 0;
  int Failing = -1;  // the part whose own process ends without a word
};

void Work(void* data, int part, void* output) {
  const auto* setup = static_cast<const PartsSetup*>(data);
  if (part == setup->Failing && getpid() != setup->Caller) _exit(3);
  Record record = {part, getpid()};
  std::memcpy(output, &record, sizeof record);
}

Record OutputOf(const OsParts& parts, int i) {
  Record record;
  std::memcpy(&record, OsPartOutput(parts, i), sizeof record);
  return record;
}

TEST(Parts, EachPartRunsInAProcessOfItsOwnAndLeavesItsOutput) {
  PartsSetup setup = {getpid(), -1};
  OsParts parts;
  ASSERT_TRUE(OsRunParts(4, sizeof(Record), Work, &setup, &parts));
  EXPECT_EQ(OutputOf(parts, 0).Process, getpid());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(OutputOf(parts, i).Part, i);
    if (i > 0) {
      EXPECT_NE(OutputOf(parts, i).Process, getpid()) << i;
    }
  }
  OsEndParts(&parts);
}

TEST(Parts, APartWhoseProcessEndsEarlyIsRunAgainByTheCaller) {
  PartsSetup setup = {getpid(), 2};
  OsParts parts;
  ASSERT_TRUE(OsRunParts(3, sizeof(Record), Work, &setup, &parts));
  EXPECT_EQ(OutputOf(parts, 1).Part, 1);
  EXPECT_NE(OutputOf(parts, 1).Process, getpid());
  EXPECT_EQ(OutputOf(parts, 2).Part, 2);
  EXPECT_EQ(OutputOf(parts, 2).Process, getpid());
  OsEndParts(&parts);
}

}  // namespace
