// A replacement of the compiled configuration keeps what the old file had:
// whoever could write it still can, whatever else was attached to it stays,
// and of the new files a killed run left beside it only those are removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

constexpr uid_t kNobody = 65534;

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

// Access lists are set and read as the kernel keeps them, in the extended
// attribute system.posix_acl_access: a version (2) in 4 bytes, then 8
// bytes for each entry, least significant byte first: its tag in 2 (the
// owner 1, a named user 2, the owning group 4, a named group 8, the mask
// 16, others 32), its permissions in 2 (r 4, w 2, x 1) and in 4 the id of
// the named user or group (all ones for the other entries).
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::uint32_t LittleEndianAt(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Sets the list `text` ("u::rw-,u:65534:rw-,g::r--,m::rw-,o::---", its
// entries in the kernel's order) as the attribute `name` of `path`.
bool SetAcl(const std::string& path, const char* text, const char* name = kAccessList) {
  std::string bytes;
  PutLittleEndian(bytes, 2, 4);
  std::istringstream entries(text);
  for (std::string entry; std::getline(entries, entry, ',');) {
    std::size_t first = entry.find(':');
    std::size_t second = entry.find(':', first + 1);
    const char kind = entry[0];
    const std::string id = entry.substr(first + 1, second - first - 1);
    const std::string allowed = entry.substr(second + 1);
    std::uint32_t tag = kind == 'u' ? 1 : kind == 'g' ? 4 : kind == 'm' ? 16 : 32;
    if (!id.empty()) tag *= 2;
    std::uint32_t permissions =
        (allowed[0] == 'r' ? 4 : 0) | (allowed[1] == 'w' ? 2 : 0) | (allowed[2] == 'x' ? 1 : 0);
    PutLittleEndian(bytes, tag, 2);
    PutLittleEndian(bytes, permissions, 2);
    PutLittleEndian(bytes, id.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::stoul(id)),
                    4);
  }
  return setxattr(path.c_str(), name, bytes.data(), bytes.size(), 0) == 0;
}

// The access list of a file as text, with numeric ids ("user::rw-,
// user:65534:rw-,..."); empty when it has none.
std::string AclText(const std::string& path) {
  char value[256];
  ssize_t n = getxattr(path.c_str(), kAccessList, value, sizeof value);
  if (n < 0) return {};
  const std::string bytes(value, static_cast<std::size_t>(n));
  std::string text;
  for (std::size_t at = 4; at + 8 <= bytes.size(); at += 8) {
    std::uint32_t tag = LittleEndianAt(bytes, at, 2);
    std::uint32_t permissions = LittleEndianAt(bytes, at + 2, 2);
    const char* kind = tag <= 2 ? "user" : tag <= 8 ? "group" : tag == 16 ? "mask" : "other";
    std::string id = tag == 2 || tag == 8 ? std::to_string(LittleEndianAt(bytes, at + 4, 4)) : "";
    text += Cat(text.empty() ? "" : ",", kind, ":", id, ":", permissions & 4 ? "r" : "-",
                permissions & 2 ? "w" : "-", permissions & 1 ? "x" : "-");
  }
  return text;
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

TEST_P(Keep, NoListIsAddedThatTheOldFileLacked) {
  // The directory's default list gives every new file in it an access list
  // of its own, the new file of a replacement too; the old file has none.
  for (const std::vector<std::string>& args : kReplacing) {
    SCOPED_TRACE(args[0]);
    std::string path = WriteStale();
    chmod(path.c_str(), 0640);
    if (!SetAcl(dir.Path, "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x", kDefaultList)) {
      ASSERT_EQ(errno, ENOTSUP) << std::strerror(errno);
      GTEST_SKIP() << "the file system of " << dir.Path << " holds no access lists";
    }
    const struct stat before = Stat(path);

    RunResult run = Run(args);
    removexattr(dir.Path.c_str(), kDefaultList);
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(dir.Read("QUIP.CFG"), Fresh());
    const struct stat after = Stat(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "not replaced, so nothing was at stake";
    EXPECT_EQ(AclText(path), "");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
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
