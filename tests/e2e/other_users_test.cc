// Another user who can write a directory the programs write in: whatever
// they do with the names there, the programs write only the file the user
// named, follow symbolic links as the kernel's protected-links rule would,
// and never loop. The other user is uid 65534; the programs run as root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;

constexpr uid_t kOther = 65534;

// Runs a command as the other user.
void AsOtherUser(const std::vector<std::string>& command) {
  RunOptions options;
  options.Unprivileged = true;
  std::vector<std::string> args(command.begin() + 1, command.end());
  RunResult run = RunProcess(command[0], args, options);
  EXPECT_EQ(run.Status, 0) << command[0] << ": " << run.Err;
}

std::string LinkTarget(const std::string& path) {
  char buffer[4096];
  ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class OtherUsers : public testing::TestWithParam<ProgramIdentity> {
 protected:
  void SetUp() override {
    dir.OpenToAll();
    // What only root may write: a file in a directory of root's own.
    rootOnly = dir.MakeDir("rootonly");
    chmod(rootOnly.c_str(), 0700);
    secret = dir.Write("rootonly/secret", "root's own\n");
    dir.Write("a.tag", "a1\r\na2\r\n");
    dir.Write("q.txt", "A\na.tag\n0\n");
  }

  // A directory of the other user's, or one everybody may write (sticky).
  std::string OtherUsersDir(const std::string& name) const {
    std::string path = dir.MakeDir(name);
    EXPECT_EQ(chown(path.c_str(), kOther, kOther), 0);
    return path;
  }
  std::string StickyDir(const std::string& name, uid_t owner) const {
    std::string path = dir.MakeDir(name);
    EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    chmod(path.c_str(), 01777);
    return path;
  }

  RunDir dir;
  std::string rootOnly, secret;
};

// While /U counts (held at its first console line after loading), the
// other user puts something else under the configuration's name.
struct Swap {
  std::vector<std::string> Command;
  bool Held = false;
};

void SwapOnceHeld(const RunningChild& child, void* data) {
  auto* swap = static_cast<Swap*>(data);
  swap->Held = WaitUntilOutputIsFull(child);
  AsOtherUser(swap->Command);
}

// The run stops itself (the fault seam raises SIGSTOP) as it is about to
// put the new file in the old one's place, after its last check; once it is
// seen stopped, the other user puts something else under the name, and the
// run goes on.
bool IsStopped(int pid) {
  std::string stat = ReadFileBytes(Cat("/proc/", std::to_string(pid), "/stat"));
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

void SwapOnceStopped(const RunningChild& child, void* data) {
  auto* swap = static_cast<Swap*>(data);
  for (int i = 0; i < 100000 && !swap->Held; ++i) {
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0)
      return;
    swap->Held = IsStopped(child.Pid);
    if (!swap->Held) usleep(200);
  }
  if (swap->Held) AsOtherUser(swap->Command);
  kill(child.Pid, SIGCONT);
}

TEST_P(OtherUsers, UpdateRewritesOnlyTheFileItLoaded) {
  // The other user swaps the name while the update counts, and at the last
  // moment, after its last check, as the new file is about to take the
  // name.
  std::string att = OtherUsersDir("att");
  const std::string stale = EntryRecord("A", "a.tag", 9);
  const std::string other = "the other user's own file\n";
  struct Case {
    const char* What;
    std::vector<std::string> Command;
    bool LinkLeft;  // else the other file
  } cases[] = {
      {"a link to root's file", {"/bin/ln", "-sfn", secret, att + "/QUIP.CFG"}, true},
      {"another file renamed over it", {"/bin/mv", att + "/other", att + "/QUIP.CFG"}, false},
  };
  for (bool lastMoment : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Cat(c.What, lastMoment ? ", at the last moment" : ", while it counts"));
      unlink((att + "/QUIP.CFG").c_str());
      dir.Write("att/QUIP.CFG", stale);
      dir.Write("att/other", other);
      chown((att + "/QUIP.CFG").c_str(), kOther, kOther);
      chown((att + "/other").c_str(), kOther, kOther);
      Swap swap{c.Command};
      RunOptions options;
      options.Cwd = dir.Path;
      options.WhileRunningData = &swap;
      if (lastMoment) {
        options.ExtraEnv = {"QUIP_FAULT=rename:1:signal:19"};
        options.WhileRunning = SwapOnceStopped;
      } else {
        // Held once the configuration is loaded and its set counted.
        const std::string held =
            Cat(GetParam().Banner, "\n", UpdatingLine("att/QUIP.CFG"), Progress("A"));
        options.OutputRoom = static_cast<int>(held.size());
        options.WhileRunning = SwapOnceHeld;
      }
      std::string program = lastMoment ? GetParam().Faults : GetParam().Binary;
      RunResult run = RunProcess(program, {"/U", "att/QUIP.CFG"}, options);
      ASSERT_TRUE(swap.Held) << run.Out;
      EXPECT_EQ(run.Status, 255);
      EXPECT_TRUE(run.Out.ends_with(
          ErrorLine("\"att/QUIP.CFG\" was changed by someone else during the update") + "\n"))
          << run.Out;
      // What the other user put there stays, and nothing else was written.
      if (c.LinkLeft) {
        EXPECT_EQ(LinkTarget(att + "/QUIP.CFG"), secret);
      } else {
        EXPECT_EQ(ReadFileBytes(att + "/QUIP.CFG"), other);
      }
      EXPECT_EQ(ReadFileBytes(secret), "root's own\n");
      EXPECT_EQ(StrayNewFiles(att), std::vector<std::string>{});
    }
  }
}

TEST_P(OtherUsers, LinksInStickyDirectoriesAreFollowedOnlyAsTheKernelWould) {
  // A sticky directory that all may write, a link planted in it: followed
  // only when its owner is the running user or the directory's owner.
  struct Case {
    const char* What;
    uid_t DirOwner;
    bool OtherMakesLink;  // else root makes it
    bool Followed;
  } cases[] = {
      {"another user's link in root's sticky directory", 0, true, false},
      {"root's own link", 0, false, true},
      {"the directory owner's link", kOther, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string number = std::to_string(++n);
    std::string stk = StickyDir(Cat("stk", number), c.DirOwner);
    std::string target = Cat(rootOnly, "/new", number);
    std::string link = Cat(stk, "/QUIP.CFG");
    if (c.OtherMakesLink)
      AsOtherUser({"/bin/ln", "-s", target, link});
    else
      ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    RunResult run = dir.Run(GetParam(), {"/C", "q.txt", link});
    if (c.Followed) {
      EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
      EXPECT_EQ(ReadFileBytes(target), EntryRecord("A", "a.tag", 2));
    } else {
      ExpectRuntimeError(GetParam(), run, 5, std::nullopt, Cat(link, ": Permission denied"));
      EXPECT_FALSE(dir.Exists(Cat("rootonly/new", number)));
    }
    EXPECT_EQ(LinkTarget(link), target);
    EXPECT_EQ(StrayNewFiles(stk), std::vector<std::string>{});
  }
}

TEST_P(OtherUsers, APlantedLinkNeverLeadsTheMessageElsewhere) {
  dir.OneSet("Carpe diem.\r\n", 1);
  std::string stk = StickyDir("stk", 0);
  // A link to a file that does not exist (which /M would create) and one to
  // root's file (which an append would extend).
  AsOtherUser({"/bin/ln", "-s", rootOnly + "/made", stk + "/new.txt"});
  AsOtherUser({"/bin/ln", "-s", secret, stk + "/msg.txt"});
  for (const char* name : {"stk/new.txt", "stk/msg.txt"}) {
    RunResult run = dir.Run(GetParam(), {"/M", "/O", name});
    EXPECT_EQ(run.Status, 255) << name;
    EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem.", ErrorLine("could not open output file")}))
        << name;
  }
  EXPECT_FALSE(dir.Exists("rootonly/made"));
  EXPECT_EQ(ReadFileBytes(secret), "root's own\n");
}

// The other user exchanges two names of theirs in a directory for as long
// as the swapper runs (renameat2 with RENAME_EXCHANGE, in a child process
// that became uid 65534).
struct Swapper {
  pid_t Pid = -1;

  // Starts it; true once it has made its first exchange.
  bool Start(const std::string& a, const std::string& b) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    Pid = fork();
    if (Pid == 0) {
      // Only system calls until the end: the test process may have threads.
      char ok = 0;
      if (setgroups(0, nullptr) == 0 && setgid(kOther) == 0 && setuid(kOther) == 0 &&
          renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        ok = 1;
      (void)!write(ready[1], &ok, 1);
      while (ok) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
      _exit(1);
    }
    close(ready[1]);
    char ok = 0;
    bool started = Pid > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
    return started;
  }

  ~Swapper() {
    if (Pid <= 0) return;
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
};

TEST_P(OtherUsers, NamesSwappedWhileTheyAreWalkedGiveTheWalksOwnErrors) {
  // A directory on the way swapped with a link the rule refuses, and the
  // name itself swapped between a file and a link: a run goes through, is
  // refused (5), finds too many links (40, should the swaps outpace it) or
  // the name changed (255), but never meets a name gone wrong under it (22,
  // 3).
  std::string stk = StickyDir("stk", 0);
  AsOtherUser({"/bin/mkdir", stk + "/d"});
  AsOtherUser({"/bin/ln", "-s", rootOnly, stk + "/e"});
  std::string att = OtherUsersDir("att");
  // Compiled configurations both, which /C may write over.
  dir.Write("att/QUIP.CFG", EntryRecord("A", "a.tag", 9));
  chown((att + "/QUIP.CFG").c_str(), kOther, kOther);
  AsOtherUser({"/bin/ln", "-s", "real.cfg", att + "/alt"});
  const std::string changed = "was changed by someone else during the update";
  struct Case {
    const char* What;
    std::string A, B;  // the names swapped
    std::string Output;
    std::set<int> Statuses;
  } cases[] = {
      {"a directory and a refused link", stk + "/d", stk + "/e", "stk/d/QUIP.CFG", {0, 5, 40, 255}},
      {"a file and a link", att + "/QUIP.CFG", att + "/alt", "att/QUIP.CFG", {0, 40, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Swapper swapper;
    ASSERT_TRUE(swapper.Start(c.A, c.B));
    std::map<int, int> seen;
    for (int i = 0; i < 200; ++i) {
      RunResult run = dir.Run(GetParam(), {"/C", "q.txt", c.Output});
      ++seen[run.Status];
      EXPECT_TRUE(c.Statuses.contains(run.Status)) << run.Status << "\n" << run.Out << run.Err;
      if (run.Status == 255) {
        EXPECT_NE(run.Out.find(changed), std::string::npos) << run.Out;
      }
    }
    std::string tally;
    for (const auto& [status, count] : seen)
      tally += Cat(" ", std::to_string(count), " with ", std::to_string(status));
    std::cout << "[   NOTE   ] " << c.What << ":" << tally << "\n";
  }
  EXPECT_EQ(NamesIn(rootOnly), std::set<std::string>{"secret"});
  EXPECT_EQ(ReadFileBytes(secret), "root's own\n");
}

TEST_P(OtherUsers, PlantedFifosAndFilesAreRefusedToARunThatMayCreate) {
  // In a sticky directory that all may write, a FIFO or regular file that
  // belongs neither to the running user (root) nor to the directory's
  // owner is refused by /M, /C and --collect, as the kernel refuses it to a
  // create; an append without /M opens it as any open would. The planted
  // FIFO has a reader, so a run that did write to it would be seen.
  dir.OneSet("Carpe diem.\r\n", 1);
  dir.Write("msg.txt", "... Collected\r\n");
  const std::string lines = TextLines({"Carpe diem.", GetParam().Credit}, "\n");
  const std::string planted = "planted\n";
  struct Case {
    const char* What;
    uid_t DirOwner;
    uid_t FileOwner;
    bool Fifo;
    std::vector<std::string> Args;  // the planted file is "<dir>/f"
    bool Refused;
  } cases[] = {
      {"a FIFO for /M", 0, kOther, true, {"/M", "/O"}, true},
      {"a FIFO for /C", 0, kOther, true, {"/C", "q.txt"}, true},
      {"a file for /M", 0, kOther, false, {"/M", "/O"}, true},
      {"a file for /C", 0, kOther, false, {"/C", "q.txt"}, true},
      {"a file for --collect", 0, kOther, false, {"--collect"}, true},
      {"a file for an append without /M", 0, kOther, false, {"/O"}, false},
      {"the directory owner's file for /M", kOther, kOther, false, {"/M", "/O"}, false},
      {"the directory owner's FIFO for /C", kOther, kOther, true, {"/C", "q.txt"}, false},
      {"root's own file for /M", kOther, 0, false, {"/M", "/O"}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string stk = StickyDir(Cat("stk", std::to_string(++n)), c.DirOwner);
    std::string file = stk + "/f";
    if (c.FileOwner == kOther) {
      AsOtherUser(
          {"/bin/sh", "-c",
           c.Fifo ? "mkfifo -m 666 \"$0\"" : "printf 'planted\\n' > \"$0\"; chmod 666 \"$0\"",
           file});
    } else if (c.Fifo) {
      ASSERT_EQ(mkfifo(file.c_str(), 0666), 0);
    } else {
      dir.Write(Cat("stk", std::to_string(n), "/f"), planted);
    }
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    ASSERT_EQ(st.st_uid, c.FileOwner);
    std::optional<FifoReader> reader;
    if (c.Fifo) reader.emplace(file);
    std::vector<std::string> args = c.Args;
    args.push_back(file);
    if (args[0] == "--collect") args.push_back("msg.txt");
    RunOptions options;
    options.TimeoutSeconds = 10;
    RunResult run = dir.Run(GetParam(), args, options);
    EXPECT_FALSE(run.TimedOut);
    bool compiles = args[0] == "/C";
    if (!c.Refused) {
      EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    } else if (compiles) {
      ExpectRuntimeError(GetParam(), run, 5, std::nullopt, Cat(file, ": Permission denied"));
    } else {
      EXPECT_EQ(run.Status, 255);
      EXPECT_TRUE(run.Out.find("could not open") != std::string::npos) << run.Out;
    }
    // What reached the file: nothing, the records, or the lines after its own.
    std::string after = c.Refused ? "" : compiles ? EntryRecord("A", "a.tag", 2) : lines;
    if (c.Fifo) {
      EXPECT_EQ(reader->Finish(), after);
    } else {
      EXPECT_EQ(ReadFileBytes(file), compiles && !c.Refused ? after : planted + after);
    }
    EXPECT_EQ(StrayNewFiles(stk), std::vector<std::string>{});
  }
}

TEST_P(OtherUsers, LinkLoopsAndOverlongChainsAreError40) {
  // QUIP.CFG -> QUIP.CFG; a -> b -> c -> a; and 41 links in a row, one more
  // than the kernel follows (40 in a row are followed).
  ASSERT_EQ(symlink("QUIP.CFG", dir.File("QUIP.CFG").c_str()), 0);
  ASSERT_EQ(symlink("b", dir.File("a").c_str()), 0);
  ASSERT_EQ(symlink("c", dir.File("b").c_str()), 0);
  ASSERT_EQ(symlink("a", dir.File("c").c_str()), 0);
  for (int i = 0; i < 41; ++i) {
    std::string next = i == 40 ? std::string("real.cfg") : Cat("l", std::to_string(i + 1));
    ASSERT_EQ(symlink(next.c_str(), dir.File(Cat("l", std::to_string(i))).c_str()), 0);
  }
  std::vector<std::string> links = {"QUIP.CFG", "a", "b", "c", "l0"};
  for (const std::string& name : links) {
    RunResult run = dir.Run(GetParam(), {"/C", "q.txt", name});
    SCOPED_TRACE(name);
    ExpectRuntimeError(GetParam(), run, 40, std::nullopt,
                       Cat(name, ": Too many levels of symbolic links"));
  }
  for (const char* name : {"QUIP.CFG", "a", "b", "c", "l0", "l40"})
    EXPECT_TRUE(IsLink(dir.File(name))) << name;
  EXPECT_EQ(LinkTarget(dir.File("QUIP.CFG")), "QUIP.CFG");
  EXPECT_EQ(LinkTarget(dir.File("b")), "c");
  EXPECT_FALSE(dir.Exists("real.cfg"));

  RunResult forty = dir.Run(GetParam(), {"/C", "q.txt", "l1"});
  EXPECT_EQ(forty.Status, 0) << forty.Out << forty.Err;
  EXPECT_EQ(dir.Read("real.cfg"), EntryRecord("A", "a.tag", 2));
  EXPECT_TRUE(IsLink(dir.File("l1")));
}

INSTANTIATE_TEST_SUITE_P(Both, OtherUsers, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
