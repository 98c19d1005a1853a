// The compiled configuration is replaced whole or not at all: /C and /U
// write a new file beside the old one and rename it over it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

// Drives the real programs over configurations in a scratch directory and checks what is left on
// disk. Most tests write a stale configuration, run /U or /C on it and expect the fresh one. Inode
// numbers and link counts tell the two ways of writing apart: a rename brings a new inode, while a
// rewrite in place keeps the old one and its other links. Directory listings show whether a
// temporary file stayed behind. The tests need root, since they give files to kNobody, the user
// that Unprivileged runs act as.
constexpr uid_t kNobody = 65534;

class Replace : public testing::TestWithParam<ProgramIdentity> {
 protected:
  // Three tagline files of 2, 3 and 4 lines and a text configuration that
  // leaves their quantities to the compiler.
  void SetUp() override {
    // Unprivileged runs must be able to create and rename files here, so that a refusal in a test
    // comes from the file under test and not from the directory.
    chmod(dir.Path.c_str(), 0777);
    dir.Write("a.tag", "a1\r\na2\r\n");
    dir.Write("b.tag", "b1\r\nb2\r\nb3\r\n");
    dir.Write("c.tag", "c1\nc2\nc3\nc4\n");
    dir.Write("quip.txt", "A\na.tag\n0\nB\nb.tag\n0\nC\nc.tag\n0\n");
    // Set outright so that a strict umask cannot keep the unprivileged runs from reading the
    // inputs.
    for (const char* name : {"a.tag", "b.tag", "c.tag", "quip.txt"})
      chmod(dir.File(name).c_str(), 0644);
  }

  // A configuration whose quantities are all wrong, so /U rewrites it.
  std::string StaleConfig() const {
    return EntryRecord("A", "a.tag", 9) + EntryRecord("B", "b.tag", 9) +
           EntryRecord("C", "c.tag", 9);
  }

  // The quantities are the line counts of the files from SetUp: 2, 3 and 4. /U on the stale
  // configuration and /C on quip.txt must both give exactly these bytes.
  std::string FreshConfig() const {
    return EntryRecord("A", "a.tag", 2) + EntryRecord("B", "b.tag", 3) +
           EntryRecord("C", "c.tag", 4);
  }

  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) const {
    return dir.Run(GetParam(), args, std::move(options));
  }

  // The leading :: is needed: the member hides the free function of the same name.
  void ExpectRuntimeError(const RunResult& run, int number, std::string_view failure) const {
    ::ExpectRuntimeError(GetParam(), run, number, std::nullopt, failure);
  }

  // Uses lstat, so a symbolic link is reported as itself and the link tests can see that it
  // survived. A failure is recorded without ending the test, and the caller then gets a zeroed
  // struct.
  static struct stat Stat(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
  }

  RunDir dir;
};

TEST_P(Replace, WriteFailingPartWayLeavesOldConfigAndNoStrayFile) {
  std::string old = StaleConfig();
  dir.Write("QUIP.CFG", old);
  // Taken before the runs, so that a partly written temporary file would show up as an extra name.
  std::set<std::string> before = NamesIn(dir.Path);
  RunOptions limited;
  limited.FileSizeLimit = 200;  // the second of three records cannot be written
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/U", "QUIP.CFG"}, {"/C", "quip.txt", "QUIP.CFG"}}) {
    RunResult run = Run(args, limited);
    ExpectRuntimeError(run, 101, "QUIP.CFG: File too large");
    EXPECT_EQ(dir.Read("QUIP.CFG"), old) << args[0];
    EXPECT_EQ(NamesIn(dir.Path), before) << args[0];
  }
}

TEST_P(Replace, KeepsPermissionBitsAndOwnership) {
  std::string path = dir.Write("QUIP.CFG", StaleConfig());
  // An unusual mode that no ordinary umask would give a new file, so it can only come from the old
  // one.
  chmod(path.c_str(), 0604);
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  RunResult run = Run({"/U", "QUIP.CFG"});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("QUIP.CFG"), FreshConfig());
  struct stat st = Stat(path);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
}

TEST_P(Replace, KeepsSetIdAndStickyBits) {
  // Run by root and by the file's owner (whose writes the kernel strips of
  // the set-id bits), replaced and rewritten in place (a second link).
  const mode_t modes[] = {04755, 02755, 01644, 07775};
  for (bool byOwner : {false, true}) {
    for (bool inPlace : {false, true}) {
      for (mode_t mode : modes) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"/U", "QUIP.CFG"}, {"/C", "quip.txt", "QUIP.CFG"}}) {
          // Spells the mode in octal, digit by digit: 04755 is 2541, which gives 4, 7, 5 and 5.
          SCOPED_TRACE(Cat(byOwner ? "the owner " : "root ", inPlace ? "in place " : "replacing ",
                           args[0], " of mode 0", std::to_string(mode / 512),
                           std::to_string(mode / 64 % 8), std::to_string(mode / 8 % 8),
                           std::to_string(mode % 8)));
          // Each turn needs a fresh inode with a single link. A leftover other.cfg would make
          // link() fail, and a leftover QUIP.CFG would bring its old owner and mode along.
          unlink(dir.File("QUIP.CFG").c_str());
          unlink(dir.File("other.cfg").c_str());
          std::string path = dir.Write("QUIP.CFG", StaleConfig());
          if (inPlace) {
            ASSERT_EQ(link(path.c_str(), dir.File("other.cfg").c_str()), 0);
          }
          // The owner has to be set before the mode, because chown clears the set-id bits of an
          // executable file.
          ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
          ASSERT_EQ(chmod(path.c_str(), mode), 0);
          RunOptions options;
          options.Unprivileged = byOwner;
          RunResult run = Run(args, options);
          ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
          EXPECT_EQ(dir.Read("QUIP.CFG"), FreshConfig());
          struct stat st = Stat(path);
          EXPECT_EQ(st.st_mode & 07777, mode);
          EXPECT_EQ(st.st_uid, kNobody);
          // Two links show that the shared inode was rewritten; a rename would have left QUIP.CFG
          // with one.
          EXPECT_EQ(st.st_nlink, inPlace ? 2u : 1u);
        }
      }
    }
  }
}

TEST_P(Replace, WhereNamesCannotBeExchangedTheNewFileIsRenamedOver) {
  // The fault-test build's first rename, the exchange of the two names,
  // fails as a file system without it would: EINVAL, ENOSYS, EOPNOTSUPP.
  for (const char* err : {"22", "38", "95"}) {
    SCOPED_TRACE(err);
    dir.Write("QUIP.CFG", StaleConfig());
    std::set<std::string> before = NamesIn(dir.Path);
    std::string log = dir.File("fault.log");
    RunOptions options;
    options.Cwd = dir.Path;
    options.ExtraEnv = {Cat("QUIP_FAULT=rename:1:", err), Cat("QUIP_FAULT_LOG=", log)};
    // Starts the fault-test binary directly instead of through Run, so the working directory has
    // to be set by hand.
    RunResult run = RunProcess(GetParam().Faults, {"/U", "QUIP.CFG"}, options);
    EXPECT_EQ(ReadFileBytes(log), "rename 1\n");
    // The log is not in the listing taken before the run, so it must go before the names are
    // compared.
    unlink(log.c_str());
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), FreshConfig());
    EXPECT_EQ(NamesIn(dir.Path), before);
  }
}

TEST_P(Replace, NewFileGetsOrdinaryModeLessUmask) {
  // The child process inherits this umask: 0666 less 027 leaves 0640. It is restored before the
  // first assertion, which could leave the test early.
  mode_t saved = umask(027);
  RunResult run = Run({"/C", "quip.txt", "NEW.CFG"});
  umask(saved);
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(Stat(dir.File("NEW.CFG")).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Read("NEW.CFG"), FreshConfig());
}

// The directory is open to everyone, so a rename would succeed even over a read-only file. The
// program has to honour the file's own mode and refuse.
TEST_P(Replace, FileTheUserMayNotWriteEndsWithError5) {
  std::string path = dir.Write("QUIP.CFG", StaleConfig());
  chmod(path.c_str(), 0444);
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  RunOptions nobody;
  nobody.Unprivileged = true;
  RunResult run = Run({"/U", "QUIP.CFG"}, nobody);
  ExpectRuntimeError(run, 5, "QUIP.CFG: Permission denied");
  EXPECT_EQ(dir.Read("QUIP.CFG"), StaleConfig());
  // The four files from SetUp and QUIP.CFG, with no temporary file.
  EXPECT_EQ(NamesIn(dir.Path).size(), 5u);
}

TEST_P(Replace, SymbolicLinksReplaceTheFileTheyFinallyName) {
  // link -> ../real/chain -> QUIP.CFG (relative targets, another directory)
  std::string real = dir.MakeDir("real");
  std::string links = dir.MakeDir("links");
  dir.Write("real/QUIP.CFG", StaleConfig());
  ASSERT_EQ(symlink("QUIP.CFG", (real + "/chain").c_str()), 0);
  ASSERT_EQ(symlink("../real/chain", (links + "/link").c_str()), 0);
  // The old file still exists while its replacement is written, so the two cannot share an inode
  // number.
  ino_t inodeBefore = Stat(real + "/QUIP.CFG").st_ino;
  RunResult run = Run({"/U", "links/link"});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(S_ISLNK(Stat(links + "/link").st_mode));
  EXPECT_TRUE(S_ISLNK(Stat(real + "/chain").st_mode));
  EXPECT_EQ(dir.Read("real/QUIP.CFG"), FreshConfig());
  EXPECT_NE(Stat(real + "/QUIP.CFG").st_ino, inodeBefore);  // replaced, not rewritten
  EXPECT_EQ(NamesIn(real), (std::set<std::string>{"QUIP.CFG", "chain"}));
  EXPECT_EQ(NamesIn(links), (std::set<std::string>{"link"}));
}

TEST_P(Replace, DanglingLinkCreatesTheFileItNames) {
  ASSERT_EQ(symlink("made.cfg", dir.File("link.cfg").c_str()), 0);
  RunResult run = Run({"/C", "quip.txt", "link.cfg"});
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_TRUE(S_ISLNK(Stat(dir.File("link.cfg")).st_mode));
  EXPECT_EQ(dir.Read("made.cfg"), FreshConfig());
}

// The user may write the file but cannot create a neighbour for it, which leaves rewriting as the
// only way. It must run unprivileged, as root would pass the directory's mode.
TEST_P(Replace, UnwritableDirectoryRewritesInPlace) {
  std::string sub = dir.MakeDir("locked");
  std::string path = dir.Write("locked/QUIP.CFG", StaleConfig());
  chmod(path.c_str(), 0666);
  chmod(sub.c_str(), 0555);
  ino_t inodeBefore = Stat(path).st_ino;
  RunOptions nobody;
  nobody.Unprivileged = true;
  RunResult run = Run({"/U", "locked/QUIP.CFG"}, nobody);
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("locked/QUIP.CFG"), FreshConfig());
  EXPECT_EQ(Stat(path).st_ino, inodeBefore);
}

TEST_P(Replace, StickyDirectoryOfAnotherOwnerRewritesInPlace) {
  // /tmp-like: anyone may create, nobody may rename over root's file.
  std::string sub = dir.MakeDir("shared");
  chmod(sub.c_str(), 01777);
  std::string path = dir.Write("shared/QUIP.CFG", StaleConfig());
  chmod(path.c_str(), 0666);
  ino_t inodeBefore = Stat(path).st_ino;
  RunOptions nobody;
  nobody.Unprivileged = true;
  RunResult run = Run({"/U", "shared/QUIP.CFG"}, nobody);
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("shared/QUIP.CFG"), FreshConfig());
  EXPECT_EQ(Stat(path).st_ino, inodeBefore);
  EXPECT_EQ(Stat(path).st_uid, 0u);
  // A temporary file can be created here even though the rename is refused, so it must have been
  // removed again.
  EXPECT_EQ(NamesIn(sub), (std::set<std::string>{"QUIP.CFG"}));
}

TEST_P(Replace, OwnerThatCannotBeKeptRewritesInPlace) {
  // Another user's file that anyone may write, in a directory anyone may
  // write: a new file would belong to the writer, so it is written in place.
  std::string path = dir.Write("QUIP.CFG", StaleConfig());
  chmod(path.c_str(), 0666);
  ino_t inodeBefore = Stat(path).st_ino;
  RunOptions nobody;
  nobody.Unprivileged = true;
  RunResult run = Run({"/U", "QUIP.CFG"}, nobody);
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(dir.Read("QUIP.CFG"), FreshConfig());
  EXPECT_EQ(Stat(path).st_ino, inodeBefore);
  EXPECT_EQ(Stat(path).st_uid, 0u);
  EXPECT_EQ(Stat(path).st_mode & 07777, 0666u);
  EXPECT_EQ(NamesIn(dir.Path).size(), 5u);
}

TEST_P(Replace, RenameRefusedOverAMountPointCopiesInPlace) {
  // A file bind-mounted over QUIP.CFG (as containers do): the rename over a
  // mount point fails with EBUSY, so the new contents are copied in place.
  std::string source = dir.Write("mounted.cfg", StaleConfig());
  std::string path = dir.Write("QUIP.CFG", "placeholder");
  // Needs mount rights that even root may lack in a container, hence the skip.
  if (mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "bind mounts are not allowed here";
  RunResult run = Run({"/U", "QUIP.CFG"});
  // Read while the mount is in place, and unmounted before any assertion can return and leave the
  // mount behind.
  std::string seen = dir.Read("QUIP.CFG");
  umount2(path.c_str(), MNT_DETACH);
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(seen, FreshConfig());
  // The write went through the mount to its source; the file underneath keeps its placeholder.
  EXPECT_EQ(dir.Read("mounted.cfg"), FreshConfig());
  EXPECT_EQ(dir.Read("QUIP.CFG"), "placeholder");
  EXPECT_EQ(NamesIn(dir.Path).size(), 6u);  // nothing left behind
}

// A rename would part the two names and leave other.cfg with the stale contents.
TEST_P(Replace, HardLinkedFileIsRewrittenInPlace) {
  std::string path = dir.Write("QUIP.CFG", StaleConfig());
  ASSERT_EQ(link(path.c_str(), dir.File("other.cfg").c_str()), 0);
  RunResult run = Run({"/U", "QUIP.CFG"});
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(dir.Read("other.cfg"), FreshConfig());
  EXPECT_EQ(Stat(path).st_nlink, 2u);
}

TEST_P(Replace, FifoIsWrittenDirectly) {
  std::string fifo = dir.File("pipe.cfg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  {
    // The reader has to exist before the program opens the pipe. Its scope ends before the second
    // run, which needs a pipe that nobody reads.
    FifoReader reader(fifo);
    ASSERT_TRUE(reader.Opened());
    RunResult run = Run({"/C", "quip.txt", "pipe.cfg"});
    ASSERT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(reader.Finish(), FreshConfig());
  }
  EXPECT_TRUE(S_ISFIFO(Stat(fifo).st_mode));
  // Without a reader it is a file that cannot be opened (ENXIO), at once.
  RunOptions options;
  // An ordinary open for writing blocks until a reader comes; the limit turns such a hang into a
  // failure.
  options.TimeoutSeconds = 5;
  RunResult run = Run({"/C", "quip.txt", "pipe.cfg"}, options);
  EXPECT_FALSE(run.TimedOut);
  ExpectRuntimeError(run, 6, "pipe.cfg: No such device or address");
}

TEST_P(Replace, DevStdoutOntoAPipeIsWrittenDirectly) {
  RunResult run = Run({"/C", "quip.txt", "/dev/stdout"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::string tail = "Writing 3 entries to \"/dev/stdout\" ...\n" + FreshConfig();
  // Without this check a shorter output would make the subtraction wrap around and substr throw.
  // Only the end is compared, as the program's own lines come first on the same stream.
  ASSERT_GE(run.Out.size(), tail.size());
  EXPECT_EQ(run.Out.substr(run.Out.size() - tail.size()), tail);
}

TEST_P(Replace, UpdateThatChangesNothingKeepsEveryByte) {
  // Padding after the strings, Active and Reserved as another writer left them.
  std::string record = EntryRecord("A", "a.tag", 2, 7, "wxyz");
  record[20] = 'p';
  record[90] = 'q';
  dir.Write("QUIP.CFG", record);
  RunResult run = Run({"/U", "QUIP.CFG"});
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(dir.Read("QUIP.CFG"), record);
}

}  // namespace

// Runs each test once for either program, so both must leave the same files behind.
INSTANTIATE_TEST_SUITE_P(Both, Replace, testing::Values(kQuip, kQuip2), IdentityName());
