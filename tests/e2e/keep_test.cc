// A replacement of the compiled configuration keeps what the old file had:
// whoever could write it still can, whatever else was attached to it stays,
// and of the new files a killed run left beside it only those are removed.
#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

constexpr uid_t kNobody = 65534;

// The access list of a file as text, with numeric ids ("user::rw-,
// user:65534:rw-,..."); empty when none can be read.
std::string AclText(const std::string& path) {
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (acl == nullptr) return {};
  char* text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
  std::string result = text != nullptr ? text : "";
  acl_free(text);
  acl_free(acl);
  return result;
}

bool SetAcl(const std::string& path, const char* text) {
  acl_t acl = acl_from_text(text);
  if (acl == nullptr) return false;
  bool set = acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
  acl_free(acl);
  return set;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

struct stat Stat(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Two tagline files and a text configuration that leaves their quantities
// to the compiler; QUIP.CFG holds the same entries with wrong quantities,
// so both /U and /C replace it with the same new bytes.
class Keep : public testing::TestWithParam<ProgramIdentity> {
 protected:
  void SetUp() override {
    dir.Write("a.tag", "a1\r\na2\r\n");
    dir.Write("b.tag", "b1\r\nb2\r\nb3\r\n");
    dir.Write("quip.txt", "A\na.tag\n0\nB\nb.tag\n0\n");
  }

  std::string WriteStale() const {
    return dir.WriteConfig({EntryRecord("A", "a.tag", 9), EntryRecord("B", "b.tag", 9)});
  }

  static std::string Fresh() { return EntryRecord("A", "a.tag", 2) + EntryRecord("B", "b.tag", 3); }

  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) const {
    return dir.Run(GetParam(), args, std::move(options));
  }

  RunDir dir;
};

const std::vector<std::vector<std::string>> kReplacing = {{"/U", "QUIP.CFG"},
                                                          {"/C", "quip.txt", "QUIP.CFG"}};

TEST_P(Keep, AccessListAndAttributesSurviveTheReplacement) {
  // uid 65534 may write the file through the list alone: the file is
  // root's, and its mode gives others nothing. uid 65534 may enter the
  // directory but not write it, so its own update rewrites in place.
  chmod(dir.Path.c_str(), 0755);
  for (const char* name : {"a.tag", "b.tag", "quip.txt"}) chmod(dir.File(name).c_str(), 0644);
  const char* kList = "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---";
  for (const std::vector<std::string>& args : kReplacing) {
    SCOPED_TRACE(args[0]);
    std::string path = WriteStale();
    if (!SetAcl(path, kList) ||
        setxattr(path.c_str(), "user.quip.origin", "hand-made", 9, 0) != 0) {
      ASSERT_EQ(errno, ENOTSUP) << std::strerror(errno);
      GTEST_SKIP() << "the file system of " << dir.Path
                   << " holds no access lists or user extended attributes";
    }
    const std::string list = AclText(path);
    ASSERT_NE(list.find("user:65534:rw-"), std::string::npos) << list;
    const struct stat before = Stat(path);

    RunResult run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), Fresh());
    const struct stat after = Stat(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced, so nothing was at stake";
    EXPECT_EQ(AclText(path), list);
    EXPECT_EQ(Attribute(path, "user.quip.origin"), "hand-made");
    // With a list the group bits show its mask.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    // The update opens the file for writing: uid 65534 still may.
    RunOptions nobody;
    nobody.Unprivileged = true;
    RunResult again = Run({"/U", "QUIP.CFG"}, nobody);
    EXPECT_EQ(again.Status, 0) << again.Out << again.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), Fresh());
  }
}

TEST_P(Keep, OnlyTheTargetsOwnStaleNewFilesAreRemoved) {
  // A new file of QUIP.CFG that a killed run left: a dot, the name, a dot
  // and six letters or digits, a regular file of the running user.
  const std::string stale = ".QUIP.CFG.Ab3xQz";
  // Names that only look alike, and files that are not the user's to lose.
  const std::vector<std::string> alike = {
      ".quip.txt.Ab3xQz",   // another target's
      ".QUIP.CFG.Ab3xQ",    // five letters
      ".QUIP.CFG.Ab3xQz7",  // seven
      ".QUIP.CFG.Ab3-Qz",   // not a letter or digit
      "QUIP.CFG.Ab3xQz",    // no dot in front
      ".QUIP.CFGAb3xQz",    // no dot between
      ".QUIP.CFG.Nby123",   // uid 65534's file
  };
  const std::string directory = ".QUIP.CFG.Dir123";
  const std::string link = ".QUIP.CFG.Lnk123";  // to victim.txt
  for (const std::vector<std::string>& args : kReplacing) {
    SCOPED_TRACE(args[0]);
    WriteStale();
    dir.Write(stale, "half a configuration");
    for (const std::string& name : alike) dir.Write(name, name);
    ASSERT_EQ(chown(dir.File(".QUIP.CFG.Nby123").c_str(), kNobody, kNobody), 0);
    dir.Write("victim.txt", "the user's own");
    if (!dir.Exists(directory)) dir.MakeDir(directory);
    dir.Write(directory + "/inside", "inside");
    unlink(dir.File(link).c_str());
    ASSERT_EQ(symlink("victim.txt", dir.File(link).c_str()), 0);
    std::set<std::string> names = NamesIn(dir.Path);

    RunResult run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), Fresh());
    names.erase(stale);
    EXPECT_EQ(NamesIn(dir.Path), names);
    for (const std::string& name : alike) EXPECT_EQ(dir.Read(name), name);
    EXPECT_EQ(dir.Read(directory + "/inside"), "inside");
    EXPECT_TRUE(S_ISLNK(Stat(dir.File(link)).st_mode));
    EXPECT_EQ(dir.Read("victim.txt"), "the user's own");
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Keep, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
