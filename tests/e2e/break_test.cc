// The break key (SIGINT) while the update runs: QUIP acts on it at its next
// console write, QUIP2 leaves it to the system; either way the compiled
// configuration stays as it was.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/identities.h"
#include "support/process.h"
#include "support/records.h"
#include "support/temp_dir.h"

namespace {

// The second set's tagline file is a FIFO: the update counts it while the
// test holds it open, so the break arrives in the middle of the update
// however fast the counting is.
struct HeldFifo {
  std::string Path;
  bool Opened = false;
};

// Waits until the program has opened the FIFO for reading (opening it for
// writing succeeds only then), sends the break, then lets the count end.
void BreakWhileCounting(int pid, void* data) {
  auto* fifo = static_cast<HeldFifo*>(data);
  int fd = -1;
  for (int tries = 0; tries < 30000 && fd < 0; ++tries) {
    fd = open(fifo->Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO || waitpid(pid, nullptr, WNOHANG) != 0) break;
    poll(nullptr, 0, 1);
  }
  if (fd < 0) return;
  fifo->Opened = true;
  (void)!write(fd, "one\r\n", 5);
  kill(pid, SIGINT);
  (void)!write(fd, "two\r\n", 5);
  close(fd);
}

class Break : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("t0.tag", "a\r\nb\r\n");
    dir.Write("t2.tag", "c\r\n");
    fifo.Path = dir.File("t1.tag");
    ASSERT_EQ(mkfifo(fifo.Path.c_str(), 0600), 0);
    original = EntryRecord("Set 0", "t0.tag", 1) + EntryRecord("Set 1", "t1.tag", 1) +
               EntryRecord("Set 2", "t2.tag", 1);
    dir.Write("QUIP.CFG", original);
  }

  RunResult Update(const char* program) {
    RunOptions options;
    options.Cwd = dir.Path;
    options.WhileRunning = BreakWhileCounting;
    options.WhileRunningData = &fifo;
    RunResult run = RunProcess(program, {"/U", "QUIP.CFG"}, options);
    EXPECT_TRUE(fifo.Opened);
    return run;
  }

  TempDir dir;
  HeldFifo fifo;
  std::string original;
};

TEST_F(Break, QuipEndsAtTheNextConsoleWriteWithCaretC) {
  RunResult run = Update(QUIP_BIN);
  EXPECT_EQ(run.Status, 255);
  ASSERT_GE(run.Out.size(), 3u);
  EXPECT_EQ(run.Out.substr(run.Out.size() - 3), "^C\n");
  // The first entry's change line was written before the break.
  EXPECT_NE(run.Out.find("\"Set 0\""), std::string::npos);
  EXPECT_EQ(dir.Read("QUIP.CFG"), original);
}

TEST_F(Break, Quip2LeavesTheBreakToTheSystem) {
  RunResult run = Update(QUIP2_BIN);
  EXPECT_EQ(run.Signal, SIGINT);
  EXPECT_EQ(run.Out.find("^C"), std::string::npos);
  EXPECT_EQ(dir.Read("QUIP.CFG"), original);
}

}  // namespace
