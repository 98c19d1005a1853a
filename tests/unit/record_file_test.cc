// Files of fixed-size records: read whole with one read, written a record at
// a time.
#include "files/record_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/file_result.h"
#include "support/temp_dir.h"

namespace {

constexpr std::uint32_t kRecord = 111;

class RecordFileTest : public testing::Test {
 protected:
  void SetUp() override { TakeFileResult(); }
  void TearDown() override {
    if (file.IsOpen) CloseRecordFile(file);
    TakeFileResult();
  }

  RecordFile file;
  TempDir dir;
};

std::string Bytes(std::size_t n, char first) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(first + i % 50);
  return bytes;
}

// More room than the file holds: one read gives the whole file.
constexpr std::size_t kRoom = 3 * kRecord + 1;

TEST_F(RecordFileTest, OneReadGivesTheWholeFileWhateverItsSize) {
  for (std::size_t size : {std::size_t{0}, std::size_t{28}, std::size_t{222}, std::size_t{250}}) {
    const std::string content = Bytes(size, 'A');
    OpenRecordFile(file, dir.Write("q.cfg", content), kRecord);
    ASSERT_EQ(TakeFileResult(), 0);
    char block[kRoom];
    EXPECT_EQ(ReadRecordBytes(file, block, kRoom), size);
    EXPECT_EQ(std::string(block, size), content);
    // At the end there is nothing more, and that is no failure.
    EXPECT_EQ(ReadRecordBytes(file, block, kRoom), 0u);
    EXPECT_EQ(TakeFileResult(), 0);
    CloseRecordFile(file);
    EXPECT_EQ(TakeFileResult(), 0);
  }
}

TEST_F(RecordFileTest, AFileLongerThanTheRoomGivesTheRoomFull) {
  const std::string content = Bytes(5 * kRecord, 'b');
  OpenRecordFile(file, dir.Write("q.cfg", content), kRecord);
  char block[kRoom];
  EXPECT_EQ(ReadRecordBytes(file, block, kRoom), kRoom);
  EXPECT_EQ(std::string(block, kRoom), content.substr(0, kRoom));
  EXPECT_EQ(TakeFileResult(), 0);
}

TEST_F(RecordFileTest, TheReadSeesTheFileAsItIsThen) {
  // The file changes between the open and the read: what is read is one
  // state of it, never a size from before with bytes from after.
  std::string path = dir.Write("q.cfg", Bytes(2 * kRecord, 'c'));
  OpenRecordFile(file, path, kRecord);
  ASSERT_EQ(truncate(path.c_str(), 50), 0);
  char block[kRoom];
  EXPECT_EQ(ReadRecordBytes(file, block, kRoom), 50u);
  EXPECT_EQ(std::string(block, 50), Bytes(50, 'c'));

  OpenRecordFile(file, path, kRecord);
  const std::string grown = Bytes(3 * kRecord, 'd');
  dir.Write("q.cfg", grown);  // rewritten in place, longer
  EXPECT_EQ(ReadRecordBytes(file, block, kRoom), grown.size());
  EXPECT_EQ(std::string(block, grown.size()), grown);
  EXPECT_EQ(TakeFileResult(), 0);
}

TEST_F(RecordFileTest, OpeningFailuresLeaveTheirNumbers) {
  std::string existing = dir.Write("QUIP.CFG", Bytes(111, 'x'));
  dir.Write("plain", "not a directory");
  struct Case {
    std::string Name;
    int Expected;
  } cases[] = {
      {dir.File("missing.cfg"), 2},
      {existing + std::string("\0.bak", 5), 2},  // never shortened to QUIP.CFG
      {dir.File("nodir/QUIP.CFG"), 3},
      {dir.File("plain/QUIP.CFG"), 3},
  };
  for (const Case& c : cases) {
    OpenRecordFile(file, c.Name, kRecord);
    EXPECT_EQ(TakeFileResult(), c.Expected) << c.Name;
    EXPECT_FALSE(file.IsOpen) << c.Name;
  }
}

TEST_F(RecordFileTest, AFileThatIsNotOpenLeaves103) {
  char block[kRecord] = {};
  EXPECT_EQ(ReadRecordBytes(file, block, kRecord), 0u);
  EXPECT_EQ(TakeFileResult(), 103);
  WriteRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 103);
  CloseRecordFile(file);
  EXPECT_EQ(TakeFileResult(), 103);

  OpenRecordFile(file, dir.File("missing.cfg"), kRecord);
  EXPECT_EQ(TakeFileResult(), 2);
  ReadRecordBytes(file, block, kRecord);
  EXPECT_EQ(TakeFileResult(), 103);
}

// Runs `body` in a child process as uid and gid 65534, so the file's
// permissions are enforced even when the tests run as root. Returns the
// child's exit status.
template <class Body>
int RunAsNobody(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(90);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(RecordFileTest, AReadOnlyFileOpensForReading) {
  const std::string content = Bytes(222, 'r');
  std::string path = dir.Write("QUIP.CFG", content);
  ASSERT_EQ(chmod(dir.Path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  int status = RunAsNobody([&]() {
    // The file can be read but really is refused for writing here.
    if (access(path.c_str(), R_OK) != 0) return 9;
    if (open(path.c_str(), O_RDWR) >= 0) return 10;
    TakeFileResult();
    RecordFile shared;
    OpenRecordFile(shared, path, kRecord);
    if (TakeFileResult() != 0) return 11;
    char block[kRoom];
    if (ReadRecordBytes(shared, block, kRoom) != content.size()) return 12;
    if (TakeFileResult() != 0 || std::string(block, content.size()) != content) return 13;
    CloseRecordFile(shared);
    return TakeFileResult() == 0 ? 0 : 14;
  });
  // 9: the directory is not reachable for uid 65534 (TMPDIR), 10: writing
  // not refused, 11: open failed, 12: size read, 13: bytes read, 14: close.
  EXPECT_EQ(status, 0);
}

}  // namespace
