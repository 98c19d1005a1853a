// Runs that overlap lose nothing: real processes started at once, on one
// message and on one compiled configuration, and a lock held by another
// process that a run waits for, or gives up on after 10 seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/choice_fixture.h"
#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;

// The bytes the programs lock in a compiled configuration, far beyond any
// record: one for the runs that write it, one for its contents.
constexpr off_t kWritersByte = off_t{1} << 62;
constexpr off_t kContentsByte = kWritersByte + 1;

// Calls `run(0)` to `run(count - 1)`, each on a thread of its own; they all
// start together, once every thread is ready.
void RunAtOnce(int count, const std::function<void(int)>& run) {
  std::latch ready(count);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&, i] {
      ready.arrive_and_wait();
      run(i);
    });
  for (std::thread& thread : threads) thread.join();
}

// Three tagline files of 2, 3 and 4 lines and a text configuration that
// leaves their quantities to the compiler, so that /C and /U write the same
// bytes; the compiled configuration starts with every quantity at 0 (a draw
// then always reads line 1).
class Overlap : public testing::TestWithParam<ProgramIdentity> {
 protected:
  void SetUp() override {
    for (const auto& [file, lines] : kLines) dir.Write(file, TextLines(lines));
    dir.Write("quip.txt", "A\na.tag\n0\nB\nb.tag\n0\nC\nc.tag\n0\n");
    dir.Write("QUIP.CFG", Stale());
  }

  // The tagline files and their lines.
  inline static const std::map<std::string, std::vector<std::string>> kLines = {
      {"a.tag", {"a1", "a2"}}, {"b.tag", {"b1", "b2", "b3"}}, {"c.tag", {"c1", "c2", "c3", "c4"}}};

  static std::string Stale() {
    return EntryRecord("A", "a.tag", 0) + EntryRecord("B", "b.tag", 0) +
           EntryRecord("C", "c.tag", 0);
  }

  static std::string Fresh() {
    return EntryRecord("A", "a.tag", 2) + EntryRecord("B", "b.tag", 3) +
           EntryRecord("C", "c.tag", 4);
  }

  // Checks a draw run with /D: it saw the configuration whole, the old one
  // or the fresh one, and showed a line its quantity allows.
  void ExpectWholeDraw(const RunResult& run) const {
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    const std::string head = Cat(GetParam().Banner, "\nDEBUG: Using config file ",
                                 dir.ConfigFoundHere(GetParam()), "\nDEBUG: ");
    ASSERT_TRUE(run.Out.starts_with(head)) << run.Out;
    std::string file = run.Out.substr(head.size(), run.Out.find(" contains ") - head.size());
    ASSERT_TRUE(kLines.contains(file)) << run.Out;
    const std::vector<std::string>& lines = kLines.at(file);
    bool matched = false;
    for (std::size_t quantity : {std::size_t{0}, lines.size()}) {
      for (std::size_t line = 0; line < std::max<std::size_t>(quantity, 1); ++line) {
        matched |= run.Out == Cat(head, file, " contains ", std::to_string(quantity), " taglines\n",
                                  lines[line], "\n");
      }
    }
    EXPECT_TRUE(matched) << run.Out;
  }

  RunDir dir;
};

// Runs held at one point until every one of them has come there.
struct HeldTogether {
  std::latch* AllHeld = nullptr;
  bool Full = false;  // this run was held there
};

void ReleaseWhenAllAreHeld(const RunningChild& child, void* data) {
  auto* held = static_cast<HeldTogether*>(data);
  held->Full = WaitUntilOutputIsFull(child);
  held->AllHeld->arrive_and_wait();
}

TEST_P(Overlap, DrawsIntoOneMessageEachAppendTheirWholeLine) {
  // Each draw is held at the console line it writes just before it opens
  // the message, until all are there; then they append at once. The
  // taglines are all of one length, so each run's output up to there is.
  constexpr int kDraws = 20;
  std::vector<std::string> taglines;
  for (int i = 100; i < 140; ++i) taglines.push_back(Cat("tagline ", std::to_string(i)));
  dir.OneSet(TextLines(taglines), static_cast<std::int32_t>(taglines.size()));
  const std::string old = "Dear all,\r\nthe meeting is at noon.\r\n";
  dir.Write("msg.txt", old);
  const std::string head =
      Cat(GetParam().Banner, "\nDEBUG: Using config file ", dir.ConfigFoundHere(GetParam()),
          "\nDEBUG: tags.txt contains ", std::to_string(taglines.size()), " taglines\n");
  const std::string appending = "DEBUG: Appending tagline to \"msg.txt\"\n";
  std::latch allHeld(kDraws);
  std::vector<HeldTogether> holds(kDraws);
  std::vector<RunResult> runs(kDraws);
  RunAtOnce(kDraws, [&](int i) {
    holds[i].AllHeld = &allHeld;
    RunOptions options;
    options.OutputRoom = static_cast<int>(head.size() + taglines[0].size() + 1 + appending.size());
    options.WhileRunning = ReleaseWhenAllAreHeld;
    options.WhileRunningData = &holds[i];
    runs[i] = dir.Run(GetParam(), {"/D", "/CL2", "/O", "msg.txt"}, options);
  });

  // Every run shows its tagline and appends exactly that line.
  const std::set<std::string> lines(taglines.begin(), taglines.end());
  std::multiset<std::string> shown;
  for (int i = 0; i < kDraws; ++i) {
    const RunResult& run = runs[i];
    EXPECT_TRUE(holds[i].Full) << run.Out;
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    std::string tagline = run.Out.substr(std::min(run.Out.size(), head.size()), taglines[0].size());
    EXPECT_TRUE(lines.contains(tagline)) << run.Out;
    EXPECT_EQ(run.Out, Cat(head, tagline, "\n", appending, "Adding tagline to \"msg.txt\" ...\n"));
    shown.insert(tagline);
  }
  std::string message = dir.Read("msg.txt");
  ASSERT_TRUE(message.starts_with(old)) << message;
  std::multiset<std::string> appended;
  std::string_view rest = std::string_view(message).substr(old.size());
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;) {
    std::string line(rest.substr(0, end));
    EXPECT_TRUE(lines.contains(line)) << "a spliced line: " << line;
    appended.insert(line);
    rest.remove_prefix(end + 2);
  }
  EXPECT_EQ(rest, "") << "an unended line at the end";
  EXPECT_EQ(appended, shown);
}

TEST_P(Overlap, UpdatesCompilesAndDrawsOfOneConfiguration) {
  // Each replacement first removes the new files a killed run left; only
  // the writers lock keeps it from removing the one another run is still
  // writing, whose rename would then fail.
  constexpr int kRounds = 8;
  const std::vector<std::vector<std::string>> kinds = {
      {"/U", "QUIP.CFG"}, {"/C", "quip.txt", "QUIP.CFG"}, {"/D"}};
  constexpr int kPerKind = 2;
  std::vector<std::vector<RunResult>> runs(kinds.size() * kPerKind);
  RunAtOnce(static_cast<int>(runs.size()), [&](int i) {
    for (int round = 0; round < kRounds; ++round)
      runs[i].push_back(dir.Run(GetParam(), kinds[i % kinds.size()]));
  });
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(kinds[i % kinds.size()]));
    for (const RunResult& run : runs[i]) {
      if (i % kinds.size() == 2) {
        ExpectWholeDraw(run);
      } else {
        EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
      }
    }
  }
  EXPECT_EQ(dir.Read("QUIP.CFG"), Fresh());
  EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
}

TEST_P(Overlap, InPlaceUpdatesAndDrawsOfOneConfiguration) {
  // A second name makes every update rewrite the file itself, which draws
  // read meanwhile.
  std::string path = dir.File("QUIP.CFG");
  ASSERT_EQ(link(path.c_str(), dir.File("other.cfg").c_str()), 0);
  struct stat before = {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  constexpr int kUpdaters = 4, kDrawers = 3, kRounds = 10;
  std::vector<std::vector<RunResult>> runs(kUpdaters + kDrawers);
  RunAtOnce(kUpdaters + kDrawers, [&](int i) {
    std::vector<std::string> args =
        i < kUpdaters ? std::vector<std::string>{"/U", "QUIP.CFG"} : std::vector<std::string>{"/D"};
    for (int round = 0; round < kRounds; ++round) runs[i].push_back(dir.Run(GetParam(), args));
  });
  for (int i = 0; i < kUpdaters + kDrawers; ++i) {
    for (const RunResult& run : runs[i]) {
      if (i < kUpdaters) {
        EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
      } else {
        ExpectWholeDraw(run);
      }
    }
  }
  struct stat after = {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(dir.Read("QUIP.CFG"), Fresh());
  EXPECT_EQ(dir.Read("other.cfg"), Fresh());
  EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// A lock that another process holds, taken by the test itself as a run of
// the programs would take it, or as a mail tool that locks with flock().

// A lock as a run of the programs takes it: its kind and bytes; or a
// flock() lock of the whole file.
struct LockKind {
  short Type;
  off_t Start, Length;  // length 0: the whole file
  int Flock = 0;        // LOCK_SH or LOCK_EX instead of the fcntl() lock
};

constexpr LockKind kAppending = {F_WRLCK, 0, 0};
constexpr LockKind kWriting = {F_WRLCK, kWritersByte, 1};
constexpr LockKind kRewritingInPlace = {F_WRLCK, kContentsByte, 1};
constexpr LockKind kReading = {F_RDLCK, kContentsByte, 1};
constexpr LockKind kToolWriting = {F_WRLCK, 0, 0, LOCK_EX};
constexpr LockKind kToolReading = {F_RDLCK, 0, 0, LOCK_SH};

// Takes the lock on `path`; the descriptor that holds it, or -1.
int TakeLock(const std::string& path, const LockKind& kind) {
  int fd = open(path.c_str(), (kind.Type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return -1;
  struct flock lock = {};
  lock.l_type = kind.Type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kind.Start;
  lock.l_len = kind.Length;
  bool held =
      kind.Flock != 0 ? flock(fd, kind.Flock | LOCK_NB) == 0 : fcntl(fd, F_OFD_SETLK, &lock) == 0;
  if (!held) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether the process has the file open.
bool HasOpen(int pid, const struct stat& file) {
  std::error_code ec;
  std::string fds = Cat("/proc/", std::to_string(pid), "/fd");
  for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
    struct stat st;
    if (stat(entry.path().c_str(), &st) == 0 && st.st_dev == file.st_dev &&
        st.st_ino == file.st_ino)
      return true;
  }
  return false;
}

// Whether the process is in a pause (the system call it waits in, as
// /proc/<pid>/syscall shows it, is a sleep).
bool IsPausing(int pid) {
  std::string now = ReadFileBytes(Cat("/proc/", std::to_string(pid), "/syscall"));
  char* end = nullptr;
  long call = std::strtol(now.c_str(), &end, 10);
  if (end == now.c_str()) return false;  // "running"
#ifdef SYS_nanosleep
  if (call == SYS_nanosleep) return true;
#endif
  return call == SYS_clock_nanosleep;
}

struct HeldLock {
  std::string Locked;            // the file the test holds a lock on
  std::string Changed;           // the file the run is to change
  int Fd = -1;                   // the test's descriptor, which holds the lock
  bool Waited = false;           // the run was seen waiting for the lock
  std::string ChangedWhileHeld;  // the bytes of the changed file at that moment
};

// A run that finds a lock held tries again after a pause, and pauses for
// nothing else; so a run that has the locked file open and pauses was
// refused the lock and waits. A console line printed before the open would
// not do: the run could still be on its way to its first try. False when
// the run ended first, or after 30 seconds.
bool WaitsForTheLockOn(const RunningChild& child, const std::string& path) {
  struct stat locked = {};
  stat(path.c_str(), &locked);
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0)
      return false;
    if (HasOpen(child.Pid, locked) && IsPausing(child.Pid)) return true;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec > 30) return false;
    struct timespec pause = {0, 200000};
    nanosleep(&pause, nullptr);
  }
}

// Once the run waits for the lock, the lock is given up, and the run must
// go on.
void ReleaseOnceWaiting(const RunningChild& child, void* data) {
  auto* held = static_cast<HeldLock*>(data);
  held->Waited = WaitsForTheLockOn(child, held->Locked);
  if (held->Waited) held->ChangedWhileHeld = ReadFileBytes(held->Changed);
  close(held->Fd);
}

TEST_P(Overlap, RunWaitsForALockHeldByAnotherAndGoesOn) {
  // One tagline, drawn always (quantity 0 reads line 1), which the update
  // counts as 1.
  const std::string stale = EntryRecord("Tags", "tags.txt", 0);
  const std::string fresh = EntryRecord("Tags", "tags.txt", 1);
  const std::string message = "Hello\r\n";
  const std::string tagged = Cat(message, "Carpe diem.\r\n");
  const std::vector<std::string> draw = {"/CL2", "/O", "msg.txt"};
  const std::vector<std::string> update = {"/U", "QUIP.CFG"};
  struct Case {
    const char* What;
    const char* Locked;  // the file the test locks, as another run would
    LockKind Lock;
    std::vector<std::string> Args;
    bool HardLinked;      // QUIP.CFG has a second name, so it is rewritten in place
    const char* Changed;  // the file the run changes, and what it holds after
    std::string After;
  };
  const Case cases[] = {
      {"an append while another appends", "msg.txt", kAppending, draw, false, "msg.txt", tagged},
      {"an update while another writes", "QUIP.CFG", kWriting, update, false, "QUIP.CFG", fresh},
      {"a draw during an in-place rewrite", "QUIP.CFG", kRewritingInPlace, draw, false, "msg.txt",
       tagged},
      {"an in-place update while a draw reads", "QUIP.CFG", kReading, update, true, "QUIP.CFG",
       fresh},
      // Mail tools that lock with flock() are waited for in the same way.
      {"an append while a tool writes the message", "msg.txt", kToolWriting, draw, false, "msg.txt",
       tagged},
      {"a draw while a tool writes the configuration", "QUIP.CFG", kToolWriting, draw, false,
       "msg.txt", tagged},
      {"an update while a tool writes the configuration", "QUIP.CFG", kToolWriting, update, false,
       "QUIP.CFG", fresh},
      {"an in-place update while a tool reads the configuration", "QUIP.CFG", kToolReading, update,
       true, "QUIP.CFG", fresh},
  };
  dir.Write("tags.txt", "Carpe diem.\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    dir.WriteConfig({stale});
    dir.Write("msg.txt", message);
    unlink(dir.File("other.cfg").c_str());
    if (c.HardLinked) {
      ASSERT_EQ(link(dir.File("QUIP.CFG").c_str(), dir.File("other.cfg").c_str()), 0);
    }
    HeldLock held;
    held.Locked = dir.File(c.Locked);
    held.Changed = dir.File(c.Changed);
    const std::string before = dir.Read(c.Changed);
    held.Fd = TakeLock(held.Locked, c.Lock);
    ASSERT_GE(held.Fd, 0);
    RunOptions options;
    options.WhileRunning = ReleaseOnceWaiting;
    options.WhileRunningData = &held;
    RunResult run = dir.Run(GetParam(), c.Args, options);
    EXPECT_TRUE(held.Waited) << run.Out << run.Err;
    EXPECT_EQ(held.ChangedWhileHeld, before);
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(dir.Read(c.Changed), c.After);
  }
}

TEST_P(Overlap, ADrawIsNotHeldUpWhileAnUpdateCounts) {
  // The update is held at its first line after loading, with its locks,
  // while a draw and a tool that reads under flock() take theirs; replaced
  // or rewritten in place (a second link), the update then goes through.
  dir.Write("tags.txt", "Carpe diem.\r\n");
  const std::string stale = EntryRecord("Tags", "tags.txt", 0);
  const std::string fresh = EntryRecord("Tags", "tags.txt", 1);
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "replaced");
    unlink(dir.File("other.cfg").c_str());
    dir.WriteConfig({stale});
    if (inPlace) {
      ASSERT_EQ(link(dir.File("QUIP.CFG").c_str(), dir.File("other.cfg").c_str()), 0);
    }
    dir.Write("msg.txt", "Hello\r\n");
    struct Meanwhile {
      const RunDir* Dir;
      const ProgramIdentity* Id;
      bool Held = false, ToolLocked = false;
      RunResult Draw;
    } meanwhile;
    meanwhile.Dir = &dir;
    meanwhile.Id = &GetParam();
    RunOptions options;
    const std::string held =
        Cat(GetParam().Banner, "\n", UpdatingLine("QUIP.CFG"), Progress("Tags"));
    options.OutputRoom = static_cast<int>(held.size());
    options.WhileRunning = [](const RunningChild& child, void* data) {
      auto* m = static_cast<Meanwhile*>(data);
      m->Held = WaitUntilOutputIsFull(child);
      int tool = TakeLock(m->Dir->File("QUIP.CFG"), kToolReading);
      m->ToolLocked = tool >= 0;
      if (tool >= 0) close(tool);
      RunOptions quick;
      quick.TimeoutSeconds = 5;
      m->Draw = m->Dir->Run(*m->Id, {"/CL2", "/O", "msg.txt"}, quick);
    };
    options.WhileRunningData = &meanwhile;
    RunResult update = dir.Run(GetParam(), {"/U", "QUIP.CFG"}, options);
    ASSERT_TRUE(meanwhile.Held) << update.Out;
    EXPECT_TRUE(meanwhile.ToolLocked);
    EXPECT_FALSE(meanwhile.Draw.TimedOut);
    EXPECT_EQ(meanwhile.Draw.Status, 0) << meanwhile.Draw.Out;
    EXPECT_EQ(dir.Read("msg.txt"), "Hello\r\nCarpe diem.\r\n");
    EXPECT_EQ(update.Status, 0) << update.Out << update.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), fresh);
  }
}

// Runs held at the lock of the cache of recent taglines, which the test
// holds, until every one of them waits there.
struct HeldAtTheCache {
  std::string Locked;
  std::latch* AllWaiting = nullptr;
  int* LockFd = nullptr;
  bool Releases = false;  // this run's thread gives the lock up
  bool Waited = false;
};

void ReleaseOnceAllWait(const RunningChild& child, void* data) {
  auto* held = static_cast<HeldAtTheCache*>(data);
  held->Waited = WaitsForTheLockOn(child, held->Locked);
  held->AllWaiting->arrive_and_wait();
  if (held->Releases) close(*held->LockFd);
}

TEST_P(Overlap, FreshRunsAtOnceLoseNoRecentTagline) {
  // 20 draws with --fresh wait for the lock of the cache, which the test
  // holds: a plain draw before it reads the cache, a draw with --match
  // once it has read it and drawn. Once all wait, they take the lock one
  // after the other, and each adds its line to what the one before wrote:
  // 20 lines with room for 100, the newest 10 with room for 10.
  constexpr int kRuns = 20;
  std::vector<std::string> taglines;
  for (int i = 100; i < 140; ++i) taglines.push_back(Cat("tagline ", std::to_string(i)));
  dir.OneSet(TextLines(taglines), static_cast<std::int32_t>(taglines.size()));
  dir.MakeDir("state/quipsmith");
  const std::string cache = dir.Write("state/quipsmith/recent", "");
  for (auto [roomOf, matchingOf] : {std::pair{100, false}, {10, false}, {100, true}, {10, true}}) {
    // Copies the runs' lambda can capture (clang++ 14 captures no binding).
    const int room = roomOf;
    const bool matching = matchingOf;
    SCOPED_TRACE(Cat(std::to_string(room), matching ? " --match" : ""));
    dir.Write("state/quipsmith/recent", "");
    int lockFd = TakeLock(cache, kWriting);
    ASSERT_GE(lockFd, 0);
    std::latch allWaiting(kRuns);
    std::vector<HeldAtTheCache> held(kRuns);
    std::vector<RunResult> runs(kRuns);
    RunAtOnce(kRuns, [&](int i) {
      held[i] = {cache, &allWaiting, &lockFd, i == 0, false};
      RunOptions options;
      options.ExtraEnv = {Cat("XDG_STATE_HOME=", dir.File("state"))};
      options.WhileRunning = ReleaseOnceAllWait;
      options.WhileRunningData = &held[i];
      std::vector<std::string> args = {"--fresh", std::to_string(room)};
      if (matching) args.insert(args.end(), {"--match", "TAGLINE"});
      runs[i] = dir.Run(GetParam(), args, options);
    });
    std::multiset<std::string> shown;
    for (int i = 0; i < kRuns; ++i) {
      EXPECT_TRUE(held[i].Waited) << i;
      shown.insert(choice::CacheLine(choice::Shown(GetParam(), runs[i])));
    }
    std::string written = dir.Read("state/quipsmith/recent");
    std::multiset<std::string> lines;
    for (std::size_t at = 0; at < written.size(); at += 17) lines.insert(written.substr(at, 17));
    EXPECT_EQ(written.size(), 17u * std::min(room, kRuns)) << written;
    if (room >= kRuns) {
      EXPECT_EQ(lines, shown);
    } else {
      EXPECT_TRUE(std::includes(shown.begin(), shown.end(), lines.begin(), lines.end()));
    }
    EXPECT_TRUE(StrayNewFiles(dir.File("state/quipsmith")).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Overlap, testing::Values(kQuip, kQuip2), IdentityName());

// A lock never given up ends the run after 10 seconds, with nothing changed.
// One case for each kind of lock and program; they take 10 seconds each.

// A draw into a message on which another holds the lock `kind` for good.
void ExpectTheDrawGivesUp(const ProgramIdentity& id, const LockKind& kind,
                          const std::string& message) {
  RunDir dir;
  dir.OneSet("Carpe diem.\r\n", 1);
  std::string path = dir.Write("msg.txt", message);
  int fd = TakeLock(path, kind);
  ASSERT_GE(fd, 0);
  RunResult run = dir.Run(id, {"/O", "msg.txt"});
  close(fd);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Screen(id, {"Carpe diem.",
                                 ErrorLine("\"msg.txt\" is in use by another run; gave up after 10 "
                                           "seconds")}));
  EXPECT_EQ(dir.Read("msg.txt"), message);
}

TEST(HeldForGood, MessageLockEndsTheDrawAfterTenSeconds) {
  ExpectTheDrawGivesUp(kQuip, kAppending, "Hello\r\n\x1ajunk");
}

TEST(HeldForGood, AToolsFlockEndsTheDrawAfterTenSeconds) {
  ExpectTheDrawGivesUp(kQuip2, kToolWriting, "Hello\r\n");
}

TEST(HeldForGood, WritersLockEndsTheUpdateAfterTenSeconds) {
  RunDir dir;
  dir.OneSet("Carpe diem.\r\n", 7);
  const std::string config = dir.Read("QUIP.CFG");
  std::set<std::string> names = NamesIn(dir.Path);
  int fd = TakeLock(dir.File("QUIP.CFG"), kWriting);
  ASSERT_GE(fd, 0);
  RunResult run = dir.Run(kQuip2, {"/U", "QUIP.CFG"});
  close(fd);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Cat(kQuip2.Banner, "\n", UpdatingLine("QUIP.CFG"),
                         ErrorLine("\"QUIP.CFG\" is in use by another run; gave up after 10 "
                                   "seconds"),
                         "\n"));
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(dir.Read("QUIP.CFG"), config);
  EXPECT_EQ(NamesIn(dir.Path), names);
}

}  // namespace
