// Faults from the world outside the program: a full disk, files that vanish
// or cannot be read, directories where files are expected, oversized
// inputs, and a process killed part way through an update. In each case
// nothing of the user's is lost and the run says what went wrong.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;

const std::string kInvalid = "the configuration files are invalid, try recompiling";

std::string Banner(const ProgramIdentity& id) { return std::string(id.Banner) + "\n"; }

// Successive runs of QUIP2 take their seeds from a millisecond counter.
void NextMillisecond() {
  struct timespec pause = {0, 2000000};
  nanosleep(&pause, nullptr);
}

// ---------------------------------------------------------------------------
// A full disk: a tmpfs of 64 KiB filled to its last block, so the kernel
// itself answers ENOSPC. Without the privilege to mount, a file size limit
// stands in for it at the same byte, so the test still checks the recovery.

class FullDisk : public testing::TestWithParam<ProgramIdentity> {
 protected:
  void SetUp() override {
    if (!disk.Mount(dir.MakeDir("disk")))
      std::cout << "[   NOTE   ] tmpfs not mounted (" << disk.Why
                << "): RLIMIT_FSIZE stands in for ENOSPC\n";
  }
  void TearDown() override { disk.Unmount(); }

  std::string Write(const std::string& name, std::string_view bytes) const {
    std::string path = disk.Path + "/" + name;
    WriteFileBytes(path, bytes);
    return path;
  }
  std::string Read(const std::string& name) const { return ReadFileBytes(disk.Path + "/" + name); }

  // Takes all free blocks but `leaveBlocks`; nothing to do on a plain directory.
  bool FillDisk(int leaveBlocks) const { return !disk.Mounted || disk.Fill("filler", leaveBlocks); }
  void EmptyFiller() const { unlink((disk.Path + "/filler").c_str()); }

  // What the system says of a write that finds no room: the full disk's
  // ENOSPC, or the size limit's EFBIG.
  std::string NoRoom(std::string_view file) const {
    return Cat(file, disk.Mounted ? ": No space left on device" : ": File too large");
  }

  // `sizeLimit` is the size that no file may grow past where the disk is a
  // plain directory (-1: none).
  RunResult Run(const std::vector<std::string>& args, long sizeLimit) const {
    RunOptions options;
    options.Cwd = disk.Path;
    if (!disk.Mounted) options.FileSizeLimit = sizeLimit;
    return RunProcess(GetParam().Binary, args, options);
  }

  RunDir dir;
  fault::SmallDisk disk;
};

TEST_P(FullDisk, AppendToTheMessageLeavesItAsItWas) {
  // Each message fills its last block, or all but a few bytes of it, so
  // that the appended lines run out of room at once or part way; the
  // bytes cut at an end-of-file mark must be put back too.
  Write("tags.txt", "Carpe diem.\r\n");
  Write("QUIP.CFG", EntryRecord("Tags", "tags.txt", 1));
  struct Case {
    const char* What;
    std::string Message;
  };
  const std::size_t block = static_cast<std::size_t>(disk.BlockSize());
  const Case cases[] = {
      {"ends at a block boundary", std::string(block - 2, 'm') + "\r\n"},
      {"Ctrl-Z as the block's last byte", std::string(block - 3, 'm') + "\r\n\x1a"},
      {"Ctrl-Z and junk after it", std::string(block - 7, 'm') + "\r\n\x1ajunk"},
      {"six bytes of room", std::string(block - 8, 'm') + "\r\n"},
      {"second block full", std::string(2 * block - 2, 'm') + "\r\n"},
  };
  const std::string failed = ErrorLine("could not write to output file \"msg.txt\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EmptyFiller();
    Write("msg.txt", c.Message);
    ASSERT_TRUE(FillDisk(0)) << "free: " << disk.FreeBytes();
    std::set<std::string> before = NamesIn(disk.Path);
    long blockEnd = static_cast<long>((c.Message.size() + block - 1) / block * block);
    RunResult run = Run({"/P", "/O", "msg.txt"}, blockEnd);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem.", failed}));
    EXPECT_EQ(run.Err, FailureLine(GetParam().Name, NoRoom("msg.txt")));
    EXPECT_EQ(Read("msg.txt"), c.Message);
    EXPECT_EQ(NamesIn(disk.Path), before);
  }
  // With room again the same message takes the lines: the failure above
  // was the disk's.
  EmptyFiller();
  RunResult run = Run({"/P", "/O", "msg.txt"}, -1);
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(Read("msg.txt"), cases[4].Message + TextLines({"... Carpe diem.", GetParam().Credit}));
}

TEST_P(FullDisk, CompileAndUpdateLeaveTheConfigAsItWas) {
  // The records need two blocks (40 records, 4440 bytes, for blocks of
  // 4 KiB): with none free the first write fails, with one free a record
  // is cut part way.
  const long block = disk.BlockSize();
  const int entries = static_cast<int>(block / 111) + 4;
  Write("a.tag", "a1\r\na2\r\n");
  std::string stale, fresh, text;
  for (int i = 1; i <= entries; ++i) {
    std::string name = Cat("Entry ", std::to_string(i));
    stale += EntryRecord(name, "a.tag", 9);
    fresh += EntryRecord(name, "a.tag", 2);
    text += Cat(name, "\na.tag\n0\n");
  }
  Write("QUIP.CFG", stale);
  Write("quip.txt", text);

  std::string updating = Cat(Banner(GetParam()), UpdatingLine("QUIP.CFG"));
  for (int i = 1; i <= entries; ++i) {
    std::string name = Cat("Entry ", std::to_string(i));
    updating += Cat(Progress(name), Change(name, 2));
  }
  updating += kClosingBlank;
  struct Case {
    std::vector<std::string> Args;
    std::string Before;  // the console text ahead of the runtime error line
    std::string File;    // the file the failure line names
  };
  const Case cases[] = {
      {{"/U", "QUIP.CFG"}, updating, "QUIP.CFG"},
      {{"/C", "quip.txt", "QUIP.CFG"},
       Cat(Banner(GetParam()), CompilingLine("quip.txt", "QUIP.CFG"), "\n",
           WritingLine(entries, "QUIP.CFG"), "\n"),
       "QUIP.CFG"},
      {{"/C", "quip.txt", "NEW.CFG"},
       Cat(Banner(GetParam()), CompilingLine("quip.txt", "NEW.CFG"), "\n",
           WritingLine(entries, "NEW.CFG"), "\n"),
       "NEW.CFG"},
  };
  for (int freeBlocks : {0, 1}) {
    EmptyFiller();
    ASSERT_TRUE(FillDisk(freeBlocks)) << "free: " << disk.FreeBytes();
    std::set<std::string> before = NamesIn(disk.Path);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.Args) + " with " + std::to_string(freeBlocks) +
                   " free blocks");
      RunResult run = Run(c.Args, freeBlocks * block);
      ExpectRuntimeError(GetParam(), run, 101, c.Before, NoRoom(c.File));
      EXPECT_EQ(Read("QUIP.CFG"), stale);
      EXPECT_EQ(NamesIn(disk.Path), before);
      // The blocks of the new file are given back.
      if (disk.Mounted) {
        EXPECT_EQ(disk.FreeBytes(), freeBlocks * disk.BlockSize());
      }
    }
  }
  EmptyFiller();
  RunResult run = Run({"/U", "QUIP.CFG"}, -1);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(Read("QUIP.CFG"), fresh);
}

INSTANTIATE_TEST_SUITE_P(Both, FullDisk, testing::Values(kQuip, kQuip2), IdentityName());

// ---------------------------------------------------------------------------
// Files that are missing, unreadable, directories, oversized or misnamed.

class Faults : public testing::TestWithParam<ProgramIdentity> {
 protected:
  std::string UsingConfig() const {
    return "DEBUG: Using config file " + dir.ConfigFoundHere(GetParam());
  }

  RunDir dir;
};

TEST_P(Faults, VanishedTaglineFileIsNeverDrawn) {
  // Compiled while both files were there; one is removed afterwards.
  dir.Write("gone.tag", "Gone.\r\n");
  dir.Write("tags.txt", "Carpe diem.\r\n");
  dir.Write("quip.txt", "Gone\ngone.tag\n0\nTags\ntags.txt\n0\n");
  ASSERT_EQ(dir.Run(GetParam(), {"/C", "quip.txt", "QUIP.CFG"}).Status, 0);
  ASSERT_EQ(unlink(dir.File("gone.tag").c_str()), 0);
  std::string config = dir.Read("QUIP.CFG");
  // Each draw finds the remaining entry with a chance of 1 - 2^-50; the
  // vanished one is named when a draw meets it first.
  for (int i = 0; i < 6; ++i) {
    RunResult run = dir.Run(GetParam(), {"/D"});
    EXPECT_EQ(run.Status, 0);
    std::vector<std::string> lines = {UsingConfig(), "DEBUG: tags.txt contains 1 taglines",
                                      "Carpe diem."};
    if (run.Out != Screen(GetParam(), lines))
      lines.insert(lines.begin() + 1, MissingFileLine("gone.tag"));
    EXPECT_EQ(run.Out, Screen(GetParam(), lines));
    EXPECT_EQ(run.Err, "");
    NextMillisecond();
  }
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
}

TEST_P(Faults, UnreadableTaglineFileStopsTheUpdateWithError5) {
  dir.Write("a.tag", "a1\r\na2\r\n");
  dir.Write("secret.tag", "s1\r\ns2\r\ns3\r\n");
  const std::string config = EntryRecord("A", "a.tag", 9) + EntryRecord("Secret", "secret.tag", 9);
  dir.Write("QUIP.CFG", config);
  dir.OpenToAll();
  chmod(dir.File("QUIP.CFG").c_str(), 0666);  // the update could write it
  chmod(dir.File("secret.tag").c_str(), 0);
  RunOptions nobody;
  nobody.Unprivileged = true;
  RunResult run = dir.Run(GetParam(), {"/U", "QUIP.CFG"}, nobody);
  ExpectRuntimeError(GetParam(), run, 5,
                     Cat(Banner(GetParam()), UpdatingLine("QUIP.CFG"), Progress("A"),
                         Change("A", 2), Progress("Secret")),
                     "secret.tag: Permission denied");
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
  EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});

  // Readable again, the same update goes through.
  chmod(dir.File("secret.tag").c_str(), 0644);
  run = dir.Run(GetParam(), {"/U", "QUIP.CFG"}, nobody);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("QUIP.CFG"),
            EntryRecord("A", "a.tag", 2) + EntryRecord("Secret", "secret.tag", 3));
}

TEST_P(Faults, DirectoryAsTheMessage) {
  // A directory is no existing message: without /M nothing is written, with
  // /M it cannot be opened for appending, and it stays an empty directory.
  dir.OneSet("Carpe diem.\r\n", 1);
  std::string msgDir = dir.MakeDir("msgdir");
  const std::string contains = "DEBUG: tags.txt contains 1 taglines";
  const std::string isDirectory = FailureLine(GetParam().Name, "msgdir: Is a directory");
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::vector<std::string> Lines;  // after the banner
    std::string Err;
  };
  const Case cases[] = {
      {{"/O", "msgdir"}, 0, {"Carpe diem."}, ""},
      {{"/D", "/O", "msgdir"},
       0,
       {UsingConfig(), contains, "Carpe diem.",
        "WARNING: output file does not exist and creation not permited"},
       ""},
      {{"/M", "/O", "msgdir"},
       255,
       {"Carpe diem.", ErrorLine("could not open output file")},
       isDirectory},
      {{"/D", "/M", "/O", "msgdir"},
       255,
       {UsingConfig(), contains, "Carpe diem.", "DEBUG: Creating \"msgdir\"",
        "Adding tagline to \"msgdir\" ...", ErrorLine("could not open output file")},
       isDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = dir.Run(GetParam(), c.Args);
    EXPECT_EQ(run.Status, c.Status);
    std::string out = Banner(GetParam());
    for (const std::string& line : c.Lines) out += line + "\n";
    EXPECT_EQ(run.Out, out);
    EXPECT_EQ(run.Err, c.Err);
    struct stat st;
    ASSERT_EQ(stat(msgDir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(NamesIn(msgDir), std::set<std::string>{});
  }
}

TEST_P(Faults, DirectoryAsTheConfigurationIsNotFound) {
  // FileExists says no for a directory, whether named by /AC or met as
  // QUIP.CFG here; the search passes over it too.
  dir.Write("tags.txt", "Carpe diem.\r\n");
  dir.MakeDir("cfgdir");
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Lines;
  };
  const Case viaOption[] = {
      {{"/AC", "cfgdir"}, {ConfigNotFoundLine("cfgdir")}},
      {{"/D", "/AC", "cfgdir"}, {ConfigNotFoundLine("cfgdir")}},
      {{"/AC", "cfgdir", "/M", "/O", "msg.txt"}, {ConfigNotFoundLine("cfgdir")}},
  };
  for (const Case& c : viaOption) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = dir.Run(GetParam(), c.Args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(GetParam(), c.Lines));
    EXPECT_EQ(run.Err, "");
  }
  dir.MakeDir("QUIP.CFG");
  RunResult noArguments = dir.Run(GetParam(), {});
  EXPECT_EQ(noArguments.Status, 0);
  EXPECT_EQ(noArguments.Out, Screen(GetParam(), {"Nothing to do. For help run \"QUIP /?\""}));
  RunResult searched = dir.Run(GetParam(), {"/D", "/M", "/O", "msg.txt"});
  EXPECT_EQ(searched.Status, 0);
  EXPECT_EQ(searched.Out, Screen(GetParam(), {ConfigNotFoundLine("QUIP.CFG")}));
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(Faults, DirectoryAsATaglineFile) {
  // The compiler's existence test says no, so the directory is never
  // counted; to the update, which opens it without a test, a file that is
  // not a regular file does not exist.
  dir.MakeDir("adir");
  dir.Write("quip.txt", "Dir\nadir\n0\n");
  RunResult compiled = dir.Run(GetParam(), {"/C", "quip.txt", "out.cfg"});
  EXPECT_EQ(compiled.Status, 0);
  EXPECT_EQ(compiled.Out, Cat(Banner(GetParam()), CompilingLine("quip.txt", "out.cfg"), "\n",
                              "WARNING: tagline file \"adir\" does not exist\n",
                              WritingLine(1, "out.cfg"), "\n"));
  EXPECT_EQ(dir.Read("out.cfg"), EntryRecord("Dir", "adir", 0));

  const std::string config = EntryRecord("Dir", "adir", 4);
  dir.Write("QUIP.CFG", config);
  RunResult updated = dir.Run(GetParam(), {"/U", "QUIP.CFG"});
  // Not a regular file: to the count it does not exist.
  ExpectRuntimeError(GetParam(), updated, 2,
                     Cat(Banner(GetParam()), UpdatingLine("QUIP.CFG"), Progress("Dir")),
                     "adir: No such file or directory");
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
  EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
}

TEST_P(Faults, DirectoryAsTheCompilerOutputIsNotReplaced) {
  dir.Write("a.tag", "a1\r\n");
  dir.Write("quip.txt", "A\na.tag\n0\n");
  std::string outDir = dir.MakeDir("outdir");
  std::set<std::string> before = NamesIn(dir.Path);
  RunResult run = dir.Run(GetParam(), {"/C", "quip.txt", "outdir"});
  ExpectRuntimeError(GetParam(), run, 5,
                     Cat(Banner(GetParam()), CompilingLine("quip.txt", "outdir"), "\n",
                         WritingLine(1, "outdir"), "\n"),
                     "outdir: Is a directory");
  struct stat st;
  ASSERT_EQ(stat(outDir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(NamesIn(outDir), std::set<std::string>{});
  EXPECT_EQ(NamesIn(dir.Path), before);
}

TEST_P(Faults, UpdateRefusesMoreRecordsThanTheTableHolds) {
  // The draw refuses them too (the loader's own tests); the update must
  // neither count nor rewrite such a file.
  dir.Write("tags.txt", "Carpe diem.\r\n");
  for (int records : {257, 300}) {
    SCOPED_TRACE(records);
    std::string config;
    for (int i = 0; i < records; ++i) config += EntryRecord("Tags", "tags.txt", 7);
    dir.Write("QUIP.CFG", config);
    RunResult run = dir.Run(GetParam(), {"/U", "QUIP.CFG"});
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out,
              Cat(Banner(GetParam()), UpdatingLine("QUIP.CFG"), ErrorLine(kInvalid), "\n"));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(dir.Read("QUIP.CFG"), config);
    EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
  }
}

TEST_P(Faults, ByteZeroInAStoredNameIsNeverCountedAsTheShorterName) {
  // "tags.txt" exists: counting it would store 1 where the entry names no file.
  dir.Write("tags.txt", "Carpe diem.\r\n");
  const std::string config = EntryRecord("Tags", std::string_view("tags.txt\0x", 10), 7);
  dir.Write("QUIP.CFG", config);
  RunResult run = dir.Run(GetParam(), {"/U", "QUIP.CFG"});
  ExpectRuntimeError(GetParam(), run, 2,
                     Cat(Banner(GetParam()), UpdatingLine("QUIP.CFG"), Progress("Tags")),
                     "tags.txt x: No such file or directory");
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
}

TEST_P(Faults, TextConfigOfAHundredThousandLinesIsRefusedQuickly) {
  // 33 334 groups: the compiler must stop at the 257th, before any output.
  dir.Write("t.tag", "t1\r\n");
  std::string text;
  int lines = 0;
  for (int group = 1; lines < 100000; ++group) {
    for (const std::string& line :
         {Cat("E", std::to_string(group)), std::string("t.tag"), std::string("1")}) {
      if (lines == 100000) break;
      text += line + "\r\n";
      ++lines;
    }
  }
  dir.Write("in.txt", text);
  RunResult run = dir.Run(GetParam(), {"/C", "in.txt", "out.cfg"});
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Cat(Banner(GetParam()), CompilingLine("in.txt", "out.cfg"), "\n",
                         ErrorLine("text config has more than 256 entries"), "\n"));
  EXPECT_EQ(run.Err, "");
  EXPECT_FALSE(dir.Exists("out.cfg"));
}

TEST_P(Faults, HundredThousandCommentAndBlankLinesBeforeOneGroup) {
  // Passed over as one run: a blank line counts as nothing only after a comment.
  dir.Write("t.tag", "t1\r\nt2\r\n");
  std::string text = ";top\r\n";
  for (int i = 1; i < 100000; ++i)
    text += i % 2 == 0 ? Cat(";comment ", std::to_string(i), "\r\n") : "\r\n";
  text += "Only\r\nt.tag\r\n0\r\n";
  dir.Write("in.txt", text);
  RunResult run = dir.Run(GetParam(), {"/C", "in.txt", "out.cfg"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Cat(Banner(GetParam()), CompilingLine("in.txt", "out.cfg"), "\n",
                         WritingLine(1, "out.cfg"), "\n"));
  EXPECT_EQ(dir.Read("out.cfg"), EntryRecord("Only", "t.tag", 2));
}

TEST_P(Faults, TenMegabyteLineIsReadInSmallMemory) {
  // A line of 10 MiB is shown as its first 160 bytes and counted once; the
  // peak memory of the run is that of a run on a file of one short line.
  std::string chunk(65536, ' ');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('a' + i % 26);
  ASSERT_TRUE(fault::WriteRepeated(dir.File("long.tag"), chunk, 160, "\r\n"));
  dir.Write("short.tag", "Short line.\r\n");
  const std::string shown = chunk.substr(0, 160);

  struct Measured {
    long Draw = -1, Count = -1;
  };
  auto measure = [&](const std::string& name, const std::string& file, const std::string& tagline) {
    SCOPED_TRACE(file);
    Measured peak;
    dir.WriteConfig({EntryRecord(name, file, 1)}, "draw.cfg");
    unlink(dir.File("msg.txt").c_str());
    fault::MeasuredRun draw = fault::RunMeasured(
        GetParam().Binary, {"/AC", "draw.cfg", "/CL2", "/M", "/O", "msg.txt"}, dir.Path);
    EXPECT_EQ(draw.Status, 0);
    EXPECT_EQ(draw.Out, Screen(GetParam(), {tagline}));
    EXPECT_EQ(dir.Read("msg.txt"), tagline + "\n");
    peak.Draw = draw.PeakKiB;

    dir.WriteConfig({EntryRecord(name, file, 5)}, "count.cfg");
    fault::MeasuredRun count = fault::RunMeasured(GetParam().Binary, {"/U", "count.cfg"}, dir.Path);
    EXPECT_EQ(count.Status, 0);
    EXPECT_EQ(count.Out, Cat(Banner(GetParam()), UpdatingLine("count.cfg"), Progress(name),
                             Change(name, 1), kClosingBlank));
    EXPECT_EQ(RecordQuantity(dir.Read("count.cfg"), 0), 1);
    peak.Count = count.PeakKiB;
    return peak;
  };
  Measured small = measure("Short", "short.tag", "Short line.");
  Measured large = measure("Long", "long.tag", shown);
  std::cout << "[   NOTE   ] peak KiB, short line / 10 MiB line: draw " << small.Draw << " / "
            << large.Draw << ", count " << small.Count << " / " << large.Count << "\n";
  EXPECT_GT(small.Draw, 0);
  EXPECT_GT(small.Count, 0);
#ifndef QUIP_SANITIZE
  // The sanitizers' shadow memory has a size of its own; there only the
  // comparison between the two runs holds.
  EXPECT_LT(large.Draw, 8 * 1024);
  EXPECT_LT(large.Count, 8 * 1024);
#endif
  EXPECT_LT(large.Draw - small.Draw, 1024);
  EXPECT_LT(large.Count - small.Count, 1024);
}

INSTANTIATE_TEST_SUITE_P(Both, Faults, testing::Values(kQuip, kQuip2), IdentityName());

// ---------------------------------------------------------------------------
// A signal in the middle of /U on 200 MiB of taglines: whatever the moment,
// the configuration is afterwards the old one or the new one, whole.

struct Interrupt {
  int Signal;
  long DelayNs;
};

void InterruptAfterDelay(const RunningChild& child, void* data) {
  const auto* plan = static_cast<const Interrupt*>(data);
  struct timespec pause = {plan->DelayNs / 1000000000L, plan->DelayNs % 1000000000L};
  nanosleep(&pause, nullptr);
  kill(child.Pid, plan->Signal);
}

class InterruptedUpdate : public testing::TestWithParam<ProgramIdentity> {
 protected:
  static constexpr int kFiles = 4;
  static constexpr std::size_t kChunks = 800;  // of 64 KiB: 50 MiB a file
  static constexpr std::int32_t kLines = 800 * 1024;

  void SetUp() override {
    std::string chunk;
    for (int i = 0; i < 1024; ++i)
      chunk += std::string(62, static_cast<char>('A' + i % 26)) + "\r\n";
    ASSERT_TRUE(fault::WriteRepeated(dir.File("set0.tag"), chunk, kChunks));
    // Further names for the same bytes: counted one by one all the same.
    for (int i = 1; i < kFiles; ++i)
      ASSERT_EQ(link(dir.File("set0.tag").c_str(),
                     dir.File(Cat("set", std::to_string(i), ".tag")).c_str()),
                0);
    for (int i = 0; i < kFiles; ++i) {
      std::string file = Cat("set", std::to_string(i), ".tag");
      old += EntryRecord(Cat("Set ", std::to_string(i)), file, 7);
      fresh += EntryRecord(Cat("Set ", std::to_string(i)), file, kLines);
    }
  }

  RunResult Update(const Interrupt* plan) const {
    RunOptions options;
    options.Cwd = dir.Path;
    if (plan != nullptr) {
      options.WhileRunning = InterruptAfterDelay;
      options.WhileRunningData = const_cast<Interrupt*>(plan);
    }
    return RunProcess(GetParam().Binary, {"/U", "QUIP.CFG"}, options);
  }

  // How long an update runs uninterrupted, in nanoseconds; checks its result.
  long FullRunNs() const {
    dir.Write("QUIP.CFG", old);
    auto start = std::chrono::steady_clock::now();
    RunResult run = Update(nullptr);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), fresh);
    return static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
  }

  struct Tally {
    int Old = 0, New = 0, Finished = 0, DuringCount = 0, Stray = 0;
  };

  // Interrupts updates with `signal` at delays spread over a whole run,
  // denser towards its end where the new file is written.
  void InterruptMany(int signal, bool strayAllowed) const {
    long full = FullRunNs();
    Tally tally;
    std::vector<long> delays;
    for (int k = 1; k <= 16; ++k) delays.push_back(full * k / 20);
    for (int k = 0; k <= 16; ++k) delays.push_back(full * 8 / 10 + full * k / 50);
    for (long delay : delays) {
      dir.Write("QUIP.CFG", old);
      Interrupt plan = {signal, delay};
      RunResult run = Update(&plan);
      SCOPED_TRACE(Cat("interrupted after ", std::to_string(delay / 1000), " us of ",
                       std::to_string(full / 1000)));
      EXPECT_TRUE(run.Signal == signal || run.Status == 0)
          << run.Status << " " << run.Signal << run.Err;
      if (run.Status == 0) ++tally.Finished;
      // Ended by the signal after the update had begun its work.
      if (run.Signal == signal && run.Out.find("Updating \"QUIP.CFG\"") != std::string::npos)
        ++tally.DuringCount;
      std::string now = dir.Read("QUIP.CFG");
      EXPECT_TRUE(now == old || now == fresh)
          << "a configuration of " << now.size() << " bytes, neither whole";
      if (run.Status == 0) {
        EXPECT_EQ(now, fresh) << "the update ended normally";
      }
      tally.Old += now == old;
      tally.New += now == fresh;
      std::vector<std::string> stray = StrayNewFiles(dir.Path);
      if (!strayAllowed) {
        EXPECT_EQ(stray, std::vector<std::string>{});
      }
      tally.Stray += static_cast<int>(stray.size());
      for (const std::string& name : stray) unlink(dir.File(name).c_str());
    }
    std::cout << "[   NOTE   ] " << delays.size() << " runs interrupted by signal " << signal
              << " over a run of " << full / 1000 << " us: " << tally.Old << " old, " << tally.New
              << " new (" << tally.Finished << " finished first), " << tally.DuringCount
              << " ended by it after starting, " << tally.Stray << " stray new files left\n";
    // Otherwise nothing was interrupted and nothing was shown.
    EXPECT_GT(tally.DuringCount, 0);
  }

  TempDir dir;
  std::string old, fresh;
};

TEST_P(InterruptedUpdate, KilledLeavesTheOldOrTheNewConfigWhole) {
  // SIGKILL cannot be held: a new file being written may stay behind,
  // which is reported, never a cut or mixed configuration.
  InterruptMany(SIGKILL, true);
}

TEST_P(InterruptedUpdate, TerminatedLeavesAWholeConfigAndNoNewFile) {
  InterruptMany(SIGTERM, false);
}

INSTANTIATE_TEST_SUITE_P(Both, InterruptedUpdate, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
