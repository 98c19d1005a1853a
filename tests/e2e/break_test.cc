// The break key (SIGINT) while the update counts: QUIP acts on it at its next
// console write, QUIP2 leaves it to the system; either way the compiled
// configuration stays as it was. A quiet QUIP writes its "^C" to standard
// error, with the other messages.
//
// The update is held where the test needs it: its standard output has room
// for the banner, its first line and the progress text of the first entry
// only, so once that room is used it is counting the first set or waiting
// to show the second. Only then does the break come; then the test reads.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/e2e_fixture.h"

namespace {

constexpr int kEntries = 3;

struct BreakPlan {
  bool Full = false;  // the update used up its room before the break
};

void BreakOnceHeld(const RunningChild& child, void* data) {
  static_cast<BreakPlan*>(data)->Full = WaitUntilOutputIsFull(child);
  kill(child.Pid, SIGINT);
}

class Break : public testing::TestWithParam<ProgramIdentity> {
 protected:
  void SetUp() override {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "A tagline of the set.\r\n";
    for (int i = 0; i < kEntries; ++i) {
      std::string name = Cat("t", std::to_string(i), ".tag");
      dir.Write(name, text);
      original += EntryRecord(Cat("Set ", std::to_string(i)), name, 1);
    }
    dir.Write("QUIP.CFG", original);
  }

  RunResult Update(BreakPlan* plan) const {
    RunOptions options;
    options.OutputRoom = static_cast<int>(HeldOutput().size());
    options.WhileRunning = BreakOnceHeld;
    options.WhileRunningData = plan;
    return dir.Run(GetParam(), {"/U", "QUIP.CFG"}, options);
  }

  // What the update writes before it waits.
  std::string HeldOutput() const {
    return Cat(GetParam().Banner, "\n", UpdatingLine("QUIP.CFG"), Progress("Set 0"));
  }

  RunDir dir;
  std::string original;
};

TEST_P(Break, EndsTheUpdateAndLeavesTheConfiguration) {
  BreakPlan plan;
  RunResult run = Update(&plan);
  ASSERT_TRUE(plan.Full) << run.Out;
  if (GetParam().IsDos) {
    // The break is noted, and acted on at the next console write: "^C", 255.
    EXPECT_EQ(run.Status, 255);
    EXPECT_TRUE(run.Out.starts_with(HeldOutput())) << run.Out;
    EXPECT_TRUE(run.Out.ends_with("^C\n")) << run.Out;
  } else {
    EXPECT_EQ(run.Signal, SIGINT);
    EXPECT_EQ(run.Out.find("^C"), std::string::npos) << run.Out;
  }
  EXPECT_EQ(dir.Read("QUIP.CFG"), original);
}

TEST_P(Break, QuietWritesTheCaretCToStandardError) {
  // Quiet, the update writes only its warnings, to standard error; here that
  // is the pipe with room for the first one (standard output goes nowhere),
  // so the update is held at the second.
  dir.Write("e1.tag", "");
  dir.Write("e2.tag", "");
  const std::string config = EntryRecord("E1", "e1.tag", 0) + EntryRecord("E2", "e2.tag", 0);
  dir.Write("QUIP.CFG", config);
  const std::string held = NoTaglinesLine("e1.tag") + "\n";
  BreakPlan plan;
  RunOptions options;
  options.Cwd = dir.Path;
  options.OutputRoom = static_cast<int>(held.size());
  options.WhileRunning = BreakOnceHeld;
  options.WhileRunningData = &plan;
  RunResult run = RunProcess(
      "/bin/sh",
      {"-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", GetParam().Binary, "-q", "/U", "QUIP.CFG"},
      options);
  ASSERT_TRUE(plan.Full) << run.Out;
  EXPECT_TRUE(run.Out.starts_with(held)) << run.Out;
  if (GetParam().IsDos) {
    EXPECT_EQ(run.Status, 255);
    EXPECT_TRUE(run.Out.ends_with("^C\n")) << run.Out;
  } else {
    EXPECT_EQ(run.Signal, SIGINT);
    EXPECT_EQ(run.Out.find("^C"), std::string::npos) << run.Out;
  }
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
}

INSTANTIATE_TEST_SUITE_P(Both, Break, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
