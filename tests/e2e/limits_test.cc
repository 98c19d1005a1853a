// Every signal and limit the system puts on a run is a failure the run
// handles: a file size limit (SIGXFSZ is ignored, so the write fails with
// EFBIG), a full disk, tagline files that are FIFOs or devices, and the
// break key in the middle of a count that would take minutes. In each case
// the run says what went wrong and leaves the user's files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;

class Limits : public CommandTest {
 protected:
  // Three tagline files of 2, 3 and 4 lines and a text configuration that
  // leaves their quantities to the compiler.
  void WriteSets() const {
    Dir.Write("a.tag", "a1\r\na2\r\n");
    Dir.Write("b.tag", "b1\r\nb2\r\nb3\r\n");
    Dir.Write("c.tag", "c1\r\nc2\r\nc3\r\nc4\r\n");
    Dir.Write("quip.txt", "A\na.tag\n0\nB\nb.tag\n0\nC\nc.tag\n0\n");
  }

  std::string UsingConfig() const {
    return "DEBUG: Using config file " + Dir.ConfigFoundHere(GetParam());
  }
};

TEST_P(Limits, MessageLargerThanTheSizeLimitIsLeftAsItWas) {
  // The appended lines start at the end-of-file mark, below the old end of
  // the message; the limit lies below that end, so they may go in part way
  // and fail there. The bytes written over are put back, through the
  // descriptor the run holds. (A limit at the message's end: output_test.)
  Dir.OneSet("Carpe diem.\r\n", 1);
  const std::string text = std::string(200, 'm') + "\r\n";
  const std::string shortJunk = "\x1ajunk after the mark\r\n";
  const std::string longJunk = "\x1a" + std::string(60, 'j');
  const std::string lines = TextLines({"... Carpe diem.", GetParam().Credit});
  struct Case {
    const char* What;
    std::string Junk;  // the mark and what follows it
    long Limit;
    bool Fits;  // the lines fit below the limit
  };
  const long mark = static_cast<long>(text.size());
  const Case cases[] = {
      {"limit before the mark", shortJunk, mark - 50, false},
      {"limit between the mark and the end", shortJunk, mark + 8, false},
      {"lines fit in the place of the junk", longJunk, mark + 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string message = text + c.Junk;
    ASSERT_LT(c.Limit, static_cast<long>(message.size()));
    ASSERT_EQ(c.Fits, mark + static_cast<long>(lines.size()) <= c.Limit);
    Dir.Write("msg.txt", message);
    RunOptions limited;
    limited.FileSizeLimit = c.Limit;
    RunResult run = Run({"/P", "/O", "msg.txt"}, limited);
    EXPECT_EQ(run.Signal, 0);
    if (c.Fits) {
      EXPECT_EQ(run.Err, "");
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."}));
      EXPECT_EQ(Dir.Read("msg.txt"), text + lines);
    } else {
      EXPECT_EQ(run.Status, 255);
      EXPECT_EQ(run.Out,
                Screen(GetParam(),
                       {"Carpe diem.", ErrorLine("could not write to output file \"msg.txt\"")}));
      EXPECT_EQ(run.Err, FailureLine(GetParam().Name, "msg.txt: File too large"));
      EXPECT_EQ(Dir.Read("msg.txt"), message);
    }
  }
}

TEST_P(Limits, InPlaceRewritePastTheSizeLimitPutsTheOldBytesBack) {
  // A second name makes /U and /C rewrite the file itself. The update
  // writes over the old records and fails part way; the compiler's larger
  // file fails beyond the old end. (A replacement under a limit:
  // replace_test.)
  WriteSets();
  const std::string threeStale =
      EntryRecord("A", "a.tag", 9) + EntryRecord("B", "b.tag", 9) + EntryRecord("C", "c.tag", 9);
  const std::string twoStale = EntryRecord("A", "a.tag", 9) + EntryRecord("B", "b.tag", 9);
  struct Case {
    std::vector<std::string> Args;
    std::string Old;
    long Limit;
  };
  const Case cases[] = {
      {{"/U", "QUIP.CFG"}, threeStale, 200},
      {{"/C", "quip.txt", "QUIP.CFG"}, twoStale, 200},
      {{"/C", "quip.txt", "QUIP.CFG"}, twoStale, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args) + " limit " + std::to_string(c.Limit));
    unlink(Dir.File("other.cfg").c_str());
    std::string path = Dir.Write("QUIP.CFG", c.Old);
    ASSERT_EQ(link(path.c_str(), Dir.File("other.cfg").c_str()), 0);
    std::set<std::string> names = NamesIn(Dir.Path);
    RunOptions limited;
    limited.FileSizeLimit = c.Limit;
    RunResult run = Run(c.Args, limited);
    ExpectRuntimeError(GetParam(), run, 101, std::nullopt, "QUIP.CFG: File too large");
    EXPECT_EQ(Dir.Read("QUIP.CFG"), c.Old);
    EXPECT_EQ(Dir.Read("other.cfg"), c.Old);
    EXPECT_EQ(NamesIn(Dir.Path), names);
  }
}

TEST_P(Limits, UpdateOfAFifoOrADeviceEndsWithErrorTwo) {
  // Neither is a file of taglines: a FIFO without a writer would never
  // give its end, /dev/zero never a line end. To the count they do not
  // exist.
  ASSERT_EQ(mkfifo(Dir.File("pipe.tag").c_str(), 0600), 0);
  struct Case {
    const char* Name;
    const char* File;
  };
  for (const Case& c : {Case{"Fifo", "pipe.tag"}, Case{"Zero", "/dev/zero"}}) {
    SCOPED_TRACE(c.File);
    const std::string config = EntryRecord(c.Name, c.File, 5);
    Dir.WriteConfig({config});
    RunOptions options;
    options.TimeoutSeconds = 15;
    RunResult run = Run({"/U", "QUIP.CFG"}, options);
    EXPECT_FALSE(run.TimedOut);
    ExpectRuntimeError(GetParam(), run, 2,
                       Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress(c.Name)),
                       Cat(c.File, ": No such file or directory"));
    EXPECT_EQ(Dir.Read("QUIP.CFG"), config);
    EXPECT_EQ(StrayNewFiles(Dir.Path), std::vector<std::string>{});
  }
}

struct Swap {
  std::string TagFile;
  bool Held = false;     // the draw was held after its existence test
  bool Swapped = false;  // the tagline file was a FIFO from then on
};

void SwapForAFifoWhileHeld(const RunningChild& child, void* data) {
  auto* swap = static_cast<Swap*>(data);
  swap->Held = WaitUntilOutputIsFull(child);
  swap->Swapped = unlink(swap->TagFile.c_str()) == 0 && mkfifo(swap->TagFile.c_str(), 0600) == 0;
}

TEST_P(Limits, TaglineFileSwappedForAFifoAfterTheDrawFoundItEndsWithErrorTwo) {
  // The draw writes its debug line piece by piece, after it found the
  // entry's file and before it reads it: with room for the line's first
  // piece only, it waits at the next one while the file becomes a FIFO.
  Dir.OneSet("Carpe diem.\r\n", 1);
  Swap swap;
  swap.TagFile = Dir.File("tags.txt");
  RunOptions options;
  options.OutputRoom = static_cast<int>(Cat(Banner(), UsingConfig(), "\nDEBUG: ").size());
  options.WhileRunning = SwapForAFifoWhileHeld;
  options.WhileRunningData = &swap;
  options.TimeoutSeconds = 15;
  RunResult run = Run({"/D"}, options);
  ASSERT_TRUE(swap.Held) << run.Out << run.Err;
  ASSERT_TRUE(swap.Swapped);
  EXPECT_FALSE(run.TimedOut);
  ExpectRuntimeError(GetParam(), run, 2,
                     Screen(GetParam(), {UsingConfig(), "DEBUG: tags.txt contains 1 taglines"}),
                     "tags.txt: No such file or directory");
}

// A small tmpfs (fault_fixture.h) that is unmounted however the test ends.
struct MountedDisk : fault::SmallDisk {
  ~MountedDisk() { Unmount(); }
};

TEST_P(Limits, FullDiskDuringAnInPlaceRewriteLeavesBothNamesAsTheyWere) {
  // A tmpfs filled to its last block, so the kernel itself answers ENOSPC;
  // without the privilege to mount, a file size limit at the same byte
  // stands in for it. The old file of one record holds a block; the new
  // one needs a second, which the disk no longer has.
  MountedDisk disk;
  if (!disk.Mount(Dir.MakeDir("disk")))
    std::cout << "[   NOTE   ] tmpfs not mounted (" << disk.Why << "): RLIMIT_FSIZE stands in\n";
  const long block = disk.BlockSize();
  const int entries = static_cast<int>(block / 111) + 4;
  std::string text;
  for (int i = 1; i <= entries; ++i) text += Cat("Entry ", std::to_string(i), "\na.tag\n0\n");
  const std::string old = EntryRecord("Old", "a.tag", 2);
  WriteFileBytes(disk.Path + "/a.tag", "a1\r\na2\r\n");
  WriteFileBytes(disk.Path + "/quip.txt", text);
  WriteFileBytes(disk.Path + "/QUIP.CFG", old);
  ASSERT_EQ(link((disk.Path + "/QUIP.CFG").c_str(), (disk.Path + "/other.cfg").c_str()), 0);
  if (disk.Mounted) {
    ASSERT_TRUE(disk.Fill("filler")) << "free: " << disk.FreeBytes();
  }
  std::set<std::string> names = NamesIn(disk.Path);

  RunOptions options;
  options.Cwd = disk.Path;
  if (!disk.Mounted) options.FileSizeLimit = block;
  RunResult run = RunProcess(GetParam().Binary, {"/C", "quip.txt", "QUIP.CFG"}, options);
  ExpectRuntimeError(
      GetParam(), run, 101,
      Cat(GetParam().Banner, "\n", CompilingLine("quip.txt", "QUIP.CFG"), "\n",
          WritingLine(entries, "QUIP.CFG"), "\n"),
      disk.Mounted ? "QUIP.CFG: No space left on device" : "QUIP.CFG: File too large");
  EXPECT_EQ(ReadFileBytes(disk.Path + "/QUIP.CFG"), old);
  EXPECT_EQ(ReadFileBytes(disk.Path + "/other.cfg"), old);
  EXPECT_EQ(NamesIn(disk.Path), names);
  // The block taken for the new records is given back.
  if (disk.Mounted) {
    EXPECT_EQ(disk.FreeBytes(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Limits, testing::Values(kQuip, kQuip2), IdentityName());

// ---------------------------------------------------------------------------
// The break key in the middle of one long count. QUIP acts on it between
// reads; QUIP2 leaves SIGINT to the system (break_test).

void BreakOnceCounting(const RunningChild& child, void* data) {
  *static_cast<bool*>(data) = WaitUntilOutputIsFull(child);
  kill(child.Pid, SIGINT);
}

TEST(LongCount, BreakEndsTheUpdateBetweenReads) {
  // A sparse tagline file of 1 TiB: reading it whole would take minutes,
  // so only a break acted on during the count ends the run within the
  // harness's 20 seconds.
  RunDir dir;
  int fd = open(dir.File("huge.tag").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  int grown = ftruncate(fd, off_t{1} << 40);
  int why = errno;
  close(fd);
  if (grown != 0) GTEST_SKIP() << "no sparse file of 1 TiB here: " << std::strerror(why);
  const std::string config = EntryRecord("Huge", "huge.tag", 0);
  dir.WriteConfig({config});
  const std::string held = Cat(kQuip.Banner, "\n", UpdatingLine("QUIP.CFG"), Progress("Huge"));
  bool counting = false;
  RunOptions options;
  options.OutputRoom = static_cast<int>(held.size());
  options.WhileRunning = BreakOnceCounting;
  options.WhileRunningData = &counting;
  options.TimeoutSeconds = 20;
  RunResult run = dir.Run(kQuip, {"/U", "QUIP.CFG"}, options);
  ASSERT_TRUE(counting) << run.Out;
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, held + "^C\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
  EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
}

}  // namespace
