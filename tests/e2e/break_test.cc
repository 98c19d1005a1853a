// The break key (SIGINT) while the update runs: QUIP acts on it at its next
// console write, QUIP2 leaves it to the system; either way the compiled
// configuration stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/identities.h"
#include "support/process.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

// Big enough that counting each file takes a good part of the run.
constexpr int kEntries = 6;
constexpr std::size_t kFileBytes = 40u << 20;

void InterruptSoon(int pid, void*) {
  usleep(20000);
  kill(pid, SIGINT);
}

class Break : public testing::Test {
 protected:
  void SetUp() override {
    std::string line = std::string(58, 'x') + "\r\n";
    std::string text;
    while (text.size() < kFileBytes) text += line;
    std::string config;
    for (int i = 0; i < kEntries; ++i) {
      std::string number = std::to_string(i);
      std::string name = "t";
      name.append(number).append(".tag");
      dir.Write(name, text);
      config += EntryRecord(std::string("Set ").append(number), name, 1);
    }
    original = config;
    dir.Write("QUIP.CFG", config);
  }

  RunResult Update(const char* program) {
    RunOptions options;
    options.Cwd = dir.Path;
    options.WhileRunning = InterruptSoon;
    return RunProcess(program, {"/U", "QUIP.CFG"}, options);
  }

  TempDir dir;
  std::string original;
};

TEST_F(Break, QuipEndsAtTheNextConsoleWriteWithCaretC) {
  RunResult run = Update(QUIP_BIN);
  EXPECT_EQ(run.Status, 255);
  ASSERT_GE(run.Out.size(), 3u);
  EXPECT_EQ(run.Out.substr(run.Out.size() - 3), "^C\n");
  EXPECT_EQ(dir.Read("QUIP.CFG"), original);
}

TEST_F(Break, Quip2LeavesTheBreakToTheSystem) {
  RunResult run = Update(QUIP2_BIN);
  EXPECT_EQ(run.Signal, SIGINT);
  EXPECT_EQ(run.Out.find("^C"), std::string::npos);
  EXPECT_EQ(dir.Read("QUIP.CFG"), original);
}

}  // namespace
