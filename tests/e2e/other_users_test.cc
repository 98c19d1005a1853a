// Another user who can write a directory the programs write in: whatever
// they do with the names there, the programs write only the file the user
// named, follow symbolic links as the kernel's protected-links rule would,
// and never loop. The other user is uid 65534; the programs run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_P(OtherUsers, UpdateRewritesOnlyTheFileItLoaded) {
  std::string att = OtherUsersDir("att");
  const std::string stale = EntryRecord("A", "a.tag", 9);
  const std::string other = "the other user's own file\n";
  struct Case {
    const char* What;
    std::vector<std::string> Command;
  } cases[] = {
      {"a link to root's file", {"/bin/ln", "-sfn", secret, att + "/QUIP.CFG"}},
      {"another file renamed over it", {"/bin/mv", att + "/other", att + "/QUIP.CFG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    unlink((att + "/QUIP.CFG").c_str());
    dir.Write("att/QUIP.CFG", stale);
    dir.Write("att/other", other);
    chown((att + "/QUIP.CFG").c_str(), kOther, kOther);
    chown((att + "/other").c_str(), kOther, kOther);
    Swap swap{c.Command};
    RunOptions options;
    const std::string held = Cat(GetParam().Banner, "\n", UpdatingLine("att/QUIP.CFG"));
    options.OutputRoom = static_cast<int>(held.size());
    options.WhileRunning = SwapOnceHeld;
    options.WhileRunningData = &swap;
    RunResult run = dir.Run(GetParam(), {"/U", "att/QUIP.CFG"}, options);
    ASSERT_TRUE(swap.Held) << run.Out;
    EXPECT_EQ(run.Status, 255);
    EXPECT_TRUE(run.Out.ends_with(
        ErrorLine("\"att/QUIP.CFG\" was changed by someone else during the update") + "\n"))
        << run.Out;
    EXPECT_EQ(ReadFileBytes(secret), "root's own\n");
    EXPECT_EQ(StrayNewFiles(att), std::vector<std::string>{});
  }
  EXPECT_EQ(ReadFileBytes(att + "/QUIP.CFG"), other);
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
