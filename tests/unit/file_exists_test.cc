// The existence test for ordinary files and the directory-list search.
#include "files/file_exists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "files/file_result.h"
#include "files/search.h"
#include "support/current_directory.h"
#include "support/temp_dir.h"

namespace {

// Links are judged by what they lead to: one to a file counts, one to a directory or to nothing
// does not.
TEST(FileExists, WhatCountsAsAnOrdinaryFile) {
  TempDir dir;
  std::string plain = dir.Write("tags.txt", "x\r\n");
  std::string dot = dir.Write(".draft", "x");
  std::string readOnly = dir.Write("ro.txt", "x");
  // Without write permission the file must still count as existing.
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  std::string sub = dir.MakeDir("sub");
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink(plain.c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(symlink(sub.c_str(), dir.File("dirlink").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("dangling").c_str()), 0);
  struct Case {
    std::string Name;
    bool Expected;
  } cases[] = {
      {"", false},
      {plain, true},
      {sub, false},
      {dot, true},
      {readOnly, true},
      {dir.File("fifo"), false},
      {dir.File("link"), true},
      {dir.File("dirlink"), false},
      {dir.File("dangling"), false},
      {dir.File("missing"), false},
      {dir.File("nodir/tags.txt"), false},
      {plain + "/x", false},
      {plain + std::string("\0.bak", 5), false},  // the part before the byte 0 exists
      {std::string("\0", 1), false},
      {"/dev/null", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.Name), c.Expected) << c.Name;

  // Relative names are taken against the current directory.
  CurrentDirectory here(dir.Path);
  EXPECT_TRUE(FileExists("tags.txt"));
  EXPECT_TRUE(FileExists(".draft"));
  EXPECT_FALSE(FileExists("sub"));
  EXPECT_FALSE(FileExists("."));
  // A name that is not found is an answer, not an error: none of the lookups above may leave a
  // file result pending.
  EXPECT_EQ(PendingFileResult(), 0);
}

TEST(FileExists, WildcardsInTheLastComponent) {
  TempDir dir;
  dir.Write("a.tag", "x");
  // Both names exist so that a bracket read as a set would show: "msg[12].txt" would then match
  // msg1.txt, but must find nothing.
  dir.Write("msg[1].txt", "x");
  dir.Write("msg1.txt", "x");
  dir.Write("back\\slash", "x");
  // This directory and the FIFO below are the only names with their endings, so "*.dir" and
  // "*.fifo" do match a name and still have to give false.
  dir.MakeDir("only.dir");
  ASSERT_EQ(mkfifo(dir.File("only.fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink(dir.File("a.tag").c_str(), dir.File("linked.lnk").c_str()), 0);
  dir.MakeDir("sub");
  dir.Write("sub/f.txt", "x");
  dir.MakeDir("s*");
  dir.Write("s*/g.txt", "x");
  std::string hidden = dir.MakeDir("hidden");
  dir.Write("hidden/.only", "x");
  dir.MakeDir("empty");
  struct Case {
    std::string Pattern;  // inside the temporary directory
    bool Expected;
  } cases[] = {
      // clang-format off
      {"*.tag", true},
      {"?.tag", true},
      {"??.tag", false},
      {"*", true},
      {"a.t?g", true},
      {"a*g", true},
      {"*.TAG", false},           // names compare with regard to case
      {"msg[1].txt", true},       // a bracket is no set: the name finds itself
      {"m*[1].txt", true},
      {"msg[1]*", true},
      {"msg[12].txt", false},     // ... and never matches msg1.txt
      {"m*[12].txt", false},
      {"back\\slash", true},
      {"back\\*", true},          // a backslash escapes nothing
      {"b*\\s?ash", true},
      {"a\\*", false},
      {"*.dir", false},           // only a directory matches
      {"*.fifo", false},          // only a FIFO matches
      {"*.lnk", true},            // a link to a regular file
      {"s?b/f.txt", false},       // wildcards only in the last component
      {"s*/f.txt", false},
      {"s*/g.txt", true},         // the directory named "s*" itself
      {"s*/g*", true},
      {"hidden/*", true},         // a dot file is an ordinary file
      {"empty/*", false},         // "." and ".." are directories
      {"nodir/*", false},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(dir.File(c.Pattern)), c.Expected) << c.Pattern;
  // A byte 0 makes the answer false with and without a wildcard, although the part before it would
  // be found in both cases.
  EXPECT_FALSE(FileExists(dir.File("*") + std::string("\0", 1)));
  EXPECT_FALSE(FileExists(dir.File("a.tag") + std::string("\0*", 2)));

  CurrentDirectory here(dir.Path);
  // A pattern without a slash is matched against the names in the current directory.
  EXPECT_TRUE(FileExists("*.tag"));
  EXPECT_FALSE(FileExists("*.dir"));
}

// The pattern must cover the whole name, and a star may have to give up its first choice. For
// "*ab" on "aab", an empty star matches 'a' but then meets 'a' instead of 'b'; the star has to
// take one character before "ab" fits.
TEST(WildcardMatch, StarAndQuestionMarkOnly) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Expected;
  } cases[] = {
      {"*", "", true},          {"*", "anything", true},
      {"?", "", false},         {"?", "a", true},
      {"?", "ab", false},       {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcb", false}, {"*ab", "aab", true},
      {"*a*a", "banana", true}, {"*.txt", "a.txt.bak", false},
      {"a*", "", false},        {"**", "x", true},
      {"[a]", "a", false},      {"[a]", "[a]", true},
      {"\\a", "a", false},      {"\\*", "\\x", true},
      {"a?c", "abc", true},     {"a?c", "ac", false},
      {"abc", "abc", true},     {"abc", "abcd", false},
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.Pattern, c.Name), c.Expected) << c.Pattern << " / " << c.Name;
}

// The same file, whatever form of its path the identity gives.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode together identify a file. A failed stat gives false, so an empty search
  // result never equals an expected file.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

TEST(SearchDirList, FindsTheFirstDirectoryThatHoldsAFile) {
  TempDir dir;
  std::string work = dir.MakeDir("work");
  std::string a = dir.MakeDir("a");
  std::string b = dir.MakeDir("b");
  std::string c = dir.MakeDir("c");
  dir.MakeDir("a/QUIP.CFG");  // a directory of that name is passed over
  ASSERT_EQ(symlink("nowhere", dir.File("b/QUIP.CFG").c_str()), 0);  // dangling: no file
  std::string found = dir.Write("c/QUIP.CFG", "cfg");
  dir.Write("d", "a file, not a directory");
  dir.MakeDir("e");
  dir.Write("e/QUIP.CFG", "later");
  // The search looks in the current directory before the list, so this one is kept empty to let
  // the list decide.
  CurrentDirectory here(work);

  // Empty items at the start, middle and end must not stop the search. It passes the directory in
  // a, the dangling link in b and the plain file d, then stops at c before reaching e.
  std::string result = SearchDirList(
      "QUIP.CFG", ":" + a + "::" + b + ":" + dir.File("d") + ":" + c + ":" + dir.File("e") + ":");
  EXPECT_TRUE(SameFile(result, found)) << result;
  EXPECT_EQ(SearchDirList("QUIP.CFG", a + ":" + b), "");
  EXPECT_EQ(SearchDirList("QUIP.CFG", ""), "");
  EXPECT_EQ(SearchDirList("QUIP.CFG", ":::"), "");
  // The 10 bytes are "QUIP.CFG", a byte 0 and 'x'. Cut at the byte 0, the name would be found in
  // c.
  EXPECT_EQ(SearchDirList(std::string("QUIP.CFG\0x", 10), c), "");
  EXPECT_EQ(PendingFileResult(), 0);
}

TEST(SearchDirList, TheCurrentDirectoryComesFirst) {
  TempDir dir;
  std::string here = dir.Write("QUIP.CFG", "here");
  std::string other = dir.MakeDir("other");
  dir.Write("other/QUIP.CFG", "there");
  CurrentDirectory current(dir.Path);
  // The list names only "other", which has its own QUIP.CFG, yet the copy in the current directory
  // wins.
  EXPECT_TRUE(SameFile(SearchDirList("QUIP.CFG", other), here));

  // Any existing name that is not a directory counts, a FIFO too.
  std::string fifoDir = dir.MakeDir("fifo");
  // FileExists rejects a FIFO, but this search accepts one, so the two rules must not be merged.
  ASSERT_EQ(mkfifo(dir.File("fifo/Q.CFG").c_str(), 0644), 0);
  EXPECT_TRUE(SameFile(SearchDirList("Q.CFG", other + ":" + fifoDir), dir.File("fifo/Q.CFG")));
}

TEST(SearchDirList, ADirectoryInTheCurrentDirectoryIsPassedOver) {
  TempDir dir;
  std::string work = dir.MakeDir("work");
  dir.MakeDir("work/QUIP.CFG");
  std::string bin = dir.MakeDir("bin");
  std::string found = dir.Write("bin/QUIP.CFG", "cfg");
  CurrentDirectory current(work);
  // The directory named QUIP.CFG is met twice, in the first look at the current directory and
  // through the "." item, and neither may end the search.
  EXPECT_TRUE(SameFile(SearchDirList("QUIP.CFG", ".:" + bin), found));
}

}  // namespace
