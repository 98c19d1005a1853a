// Files of fixed-size records, read one whole record at a time.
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

TEST_F(RecordFileTest, AShortLastRecordLeaves100AndTheEnd) {
  const std::string content = Bytes(250, 'A');
  OpenRecordFile(file, dir.Write("q.cfg", content), kRecord);
  ASSERT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(RecordCount(file), 2);
  EXPECT_FALSE(RecordFileAtEnd(file));

  char block[kRecord];
  ReadRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(std::string(block, kRecord), content.substr(0, kRecord));
  EXPECT_FALSE(RecordFileAtEnd(file));

  ReadRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(std::string(block, kRecord), content.substr(kRecord, kRecord));
  EXPECT_FALSE(RecordFileAtEnd(file));
  EXPECT_EQ(RecordCount(file), 2);  // the position does not change the count

  ReadRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 100);
  // The 28 bytes that were there have been read.
  EXPECT_EQ(std::string(block, 28), content.substr(2 * kRecord));
  EXPECT_TRUE(RecordFileAtEnd(file));

  // Reading at the end is a short read too.
  ReadRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 100);
  CloseRecordFile(file);
  EXPECT_EQ(TakeFileResult(), 0);
}

TEST_F(RecordFileTest, WholeRecordsEndExactlyAtTheEnd) {
  OpenRecordFile(file, dir.Write("q.cfg", Bytes(222, 'a')), kRecord);
  EXPECT_EQ(RecordCount(file), 2);
  char block[kRecord];
  ReadRecord(file, block);
  ReadRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_TRUE(RecordFileAtEnd(file));

  OpenRecordFile(file, dir.Write("empty.cfg", ""), kRecord);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(RecordCount(file), 0);
  EXPECT_TRUE(RecordFileAtEnd(file));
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
  ReadRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 103);
  WriteRecord(file, block);
  EXPECT_EQ(TakeFileResult(), 103);
  CloseRecordFile(file);
  EXPECT_EQ(TakeFileResult(), 103);

  OpenRecordFile(file, dir.File("missing.cfg"), kRecord);
  EXPECT_EQ(TakeFileResult(), 2);
  ReadRecord(file, block);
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
    if (RecordCount(shared) != 2) return 12;
    char block[kRecord];
    ReadRecord(shared, block);
    if (TakeFileResult() != 0 || std::string(block, kRecord) != content.substr(0, kRecord))
      return 13;
    CloseRecordFile(shared);
    return TakeFileResult() == 0 ? 0 : 14;
  });
  // 9: the directory is not reachable for uid 65534 (TMPDIR), 10: writing
  // not refused, 11: open failed, 12: count, 13: read, 14: close.
  EXPECT_EQ(status, 0);
}

}  // namespace
