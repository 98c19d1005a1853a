// Text files read and written line by line, on real files.
#include "files/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "support/line_model.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Every test starts and ends without a pending result, so one test's
// failure never shows up as another's.
class TextFileTest : public testing::Test {
 protected:
  void SetUp() override { TakeFileResult(); }
  void TearDown() override {
    if (file->Io.State != TextState::Closed) CloseText(*file);
    TakeFileResult();
  }

  // The buffer is large: keep the file off the stack.
  std::unique_ptr<TextFile> file = std::make_unique<TextFile>();
  TempDir dir;
};

// Reads lines the way the program does: while the data is not used up.
Lines ReadAll(TextFile& file, std::size_t capacity) {
  Lines lines;
  while (!TextAtEnd(file)) lines.push_back(ReadLine(file, capacity));
  return lines;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes.substr(0, 40)) {
    switch (c) {
      case '\r': out += "<CR>"; break;
      case '\n': out += "<LF>"; break;
      case '\x1A': out += "<^Z>"; break;
      case '\0': out += "<0>"; break;
      default: out += c;
    }
  }
  if (bytes.size() > 40) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

TEST_F(TextFileTest, LineEndsCapacitiesAndEndOfData) {
  const std::string a200(200, 'a');
  const std::string b300(300, 'b');
  struct Case {
    std::string Bytes;
    std::size_t Capacity;
    Lines Expected;
  } cases[] = {
      {"ABC\r\nDEF", 160, {"ABC", "DEF"}},
      {"A\nB\r\n", 160, {"A", "B"}},
      {"A\rB", 160, {"A", "B"}},
      {"A\r\r\n", 160, {"A", ""}},
      {"A\n\rB", 160, {"A", "", "B"}},      // LF CR: two line ends
      {"A\r\n\nB\n", 160, {"A", "", "B"}},  // CR LF, then a lone LF
      {"A\n\nB", 160, {"A", "", "B"}},
      {"\r\n\r\n", 160, {"", ""}},
      {"A\r\n\x1AXYZ\r\n", 160, {"A"}},
      {"AB\x1AXYZ", 160, {"AB"}},  // the mark ends a line without a line end
      {"A\r\x1A\r\n", 160, {"A"}},
      {"\x1A", 160, {}},
      {"", 160, {}},
      {std::string("x\0y\r\n", 5), 160, {std::string("x\0y", 3)}},
      {a200 + "\r\nnext\r\n", 160, {std::string(160, 'a'), "next"}},
      {a200 + "\nnext", 160, {std::string(160, 'a'), "next"}},
      {a200 + "\x1Anext", 160, {std::string(160, 'a')}},
      {std::string(160, 'c') + "\r\nz", 160, {std::string(160, 'c'), "z"}},
      {b300 + "\r\n" + a200 + "\r", 255, {std::string(255, 'b'), a200}},
      {"abcdef\nxy\r\n", 3, {"abc", "xy"}},
      {"abc\r\nd\n\n", 1, {"a", "d", ""}},
      // A UTF-8 byte-order mark is passed over at the first byte only.
      {"\xEF\xBB\xBF"
       "A\r\nB",
       160,
       {"A", "B"}},
      {"\xEF\xBB\xBF", 160, {}},
      {"\xEF\xBB\xBF\r\n", 160, {""}},
      {"\xEF\xBB\xBF\x1Ax", 160, {}},
      {"\xEF\xBB\xBF"
       "abcdef",
       2,
       {"ab"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", 160, {"\xEF\xBB\xBFx"}},
      {"\xEF\xBBx", 160, {"\xEF\xBBx"}},
      {"A\r\n\xEF\xBB\xBF"
       "B",
       160,
       {"A",
        "\xEF\xBB\xBF"
        "B"}},
  };
  for (const Case& c : cases) {
    dir.Write("t.txt", c.Bytes);
    OpenTextRead(*file, dir.File("t.txt"));
    ASSERT_EQ(TakeFileResult(), 0);
    EXPECT_EQ(ReadAll(*file, c.Capacity), c.Expected) << Printable(c.Bytes);
    // At the end a read gives "" however often it is repeated.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ReadLine(*file, c.Capacity), "") << Printable(c.Bytes);
      EXPECT_TRUE(TextAtEnd(*file)) << Printable(c.Bytes);
    }
    EXPECT_EQ(PendingFileResult(), 0) << Printable(c.Bytes);
    CloseText(*file);
    EXPECT_EQ(TakeFileResult(), 0);
  }
}

TEST_F(TextFileTest, AtEndOnlyAfterTheLastLine) {
  dir.Write("t.txt", "ABC\r\nDEF");
  OpenTextRead(*file, dir.File("t.txt"));
  EXPECT_FALSE(TextAtEnd(*file));
  EXPECT_EQ(ReadLine(*file, 160), "ABC");
  EXPECT_FALSE(TextAtEnd(*file));
  EXPECT_EQ(ReadLine(*file, 160), "DEF");
  EXPECT_TRUE(TextAtEnd(*file));
  EXPECT_EQ(ReadLine(*file, 160), "");

  // A line end or a blank line still to come is data.
  dir.Write("u.txt", "A\r\n\r\n");
  OpenTextRead(*file, dir.File("u.txt"));
  EXPECT_EQ(ReadLine(*file, 160), "A");
  EXPECT_FALSE(TextAtEnd(*file));
  EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_TRUE(TextAtEnd(*file));

  dir.Write("empty.txt", "");
  OpenTextRead(*file, dir.File("empty.txt"));
  EXPECT_TRUE(TextAtEnd(*file));
  EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_EQ(PendingFileResult(), 0);
}

TEST_F(TextFileTest, NothingIsReadPastTheEndOfFileMark) {
  dir.Write("t.txt", "A\r\n\x1AXYZ\r\nMORE\r\n");
  OpenTextRead(*file, dir.File("t.txt"));
  EXPECT_EQ(ReadLine(*file, 160), "A");
  EXPECT_TRUE(TextAtEnd(*file));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_EQ(SkipLines(*file, 10), 0u);
  EXPECT_TRUE(TextAtEnd(*file));
  EXPECT_EQ(ReadLine(*file, 160), "");
}

TEST_F(TextFileTest, OpeningAgainStartsFromTheFirstLine) {
  dir.Write("t.txt", "one\r\ntwo\r\n");
  OpenTextRead(*file, dir.File("t.txt"));
  EXPECT_EQ(ReadLine(*file, 160), "one");
  OpenTextRead(*file, dir.File("t.txt"));
  EXPECT_EQ(ReadLine(*file, 160), "one");
  EXPECT_EQ(ReadLine(*file, 160), "two");
  EXPECT_EQ(PendingFileResult(), 0);
}

// Where the reads of a regular file end: after every kFirstReadSize bytes up
// to kFirstReadsSpan, then after every kTextBufferSize bytes.
const std::size_t kReadEdges[] = {kFirstReadSize, kFirstReadsSpan,
                                  kFirstReadsSpan + kTextBufferSize};

// Files built so that line ends, marks and long lines fall on the edges of
// the reads.
std::vector<std::string> BufferEdgeFiles() {
  std::vector<std::string> files;
  for (std::size_t b : kReadEdges) {
    files.push_back(std::string(b - 1, 'a') + "\r\nB\r\nC");        // CR last, LF first of next
    files.push_back(std::string(b - 1, 'a') + "\rB\r\n");           // CR last, no LF
    files.push_back(std::string(b - 1, 'a') + "\n\rB");             // LF last, CR first of next
    files.push_back(std::string(b - 1, 'a') + "\r");                // CR last byte of the file
    files.push_back(std::string(b - 1, 'a') + "\r\x1A" + "X\r\n");  // CR last, mark first
    files.push_back(std::string(b - 2, 'a') + "\r\n\r\nZ");         // CR LF ends the read
    files.push_back(std::string(b, 'a'));                           // the physical end on the edge
    files.push_back(std::string(b, 'a') + "\x1A" + "X");            // a mark first of the next
    files.push_back(std::string(b, 'a') + "\r\nB");                 // a line end first of the next
    files.push_back(std::string(b - 1, 'a') + "\n\x1A");            // LF last, mark first
    files.push_back(std::string(b - 1, 'a') + "\nz");               // a one-byte last line
    files.push_back(std::string(b - 2, 'a') + "\r\nz\x1A");
  }
  const std::size_t past = kFirstReadsSpan + kTextBufferSize;  // beyond every kind of edge
  // A line longer than the buffer.
  files.push_back(std::string(3 * kTextBufferSize + 17, 'L') + "\r\nshort\nend");
  std::string mid;
  while (mid.size() < past + 1000) mid += "line\r\n";
  files.push_back(mid + "\x1A" + "after\r\n");  // a mark after a whole-buffer read
  std::string lf;
  while (lf.size() < past + kTextBufferSize + 5) lf += "ab\n";
  files.push_back(lf);  // many LF lines across reads
  std::string mixed;
  const char* ends[] = {"\r", "\n", "\r\n"};
  for (int i = 0; mixed.size() < past + 300; ++i) mixed += std::string(i % 7, 'm') + ends[i % 3];
  files.push_back(mixed);
  // Lines of every length up to 200 with every kind of line end, so that
  // line ends fall at every offset of the scan's blocks.
  std::string lengths;
  for (std::size_t i = 0; lengths.size() < past + 20000; ++i)
    lengths += std::string(i % 201, 'k') + ends[(i / 201) % 3];
  files.push_back(lengths);
  return files;
}

TEST_F(TextFileTest, ReadLineAcrossTheBufferEdge) {
  for (const std::string& bytes : BufferEdgeFiles()) {
    dir.Write("t.txt", bytes);
    OpenTextRead(*file, dir.File("t.txt"));
    EXPECT_EQ(ReadAll(*file, 160), model::SplitLines(bytes, 160)) << Printable(bytes);
    EXPECT_EQ(PendingFileResult(), 0);
  }
}

TEST_F(TextFileTest, SkipLinesMovesAsReadLineWould) {
  std::vector<std::string> files = BufferEdgeFiles();
  files.push_back("ABC\r\nDEF");
  files.push_back("A\n\rB\r\r\n\nC");
  files.push_back("A\r\n\x1AXYZ\r\n");
  files.push_back("");
  files.push_back("\x1A");
  files.push_back("z");
  files.push_back("a\rz\x1A");
  files.push_back(std::string(200, 'a') + "\r\nnext");
  files.push_back("\xEF\xBB\xBF");
  files.push_back("\xEF\xBB\xBF\nB\r\n");
  // After the mark, a CR LF split by the end of the first buffer.
  files.push_back("\xEF\xBB\xBF" + std::string(kTextBufferSize - 4, 'q') + "\r\nnext");
  for (const std::string& bytes : files) {
    Lines lines = model::SplitLines(bytes, 160);
    OpenTextRead(*file, dir.Write("t.txt", bytes));
    EXPECT_EQ(SkipLines(*file, ~std::uint64_t{0}), lines.size()) << Printable(bytes);
    EXPECT_TRUE(TextAtEnd(*file)) << Printable(bytes);
    // Skipping k lines leaves the file where k reads leave it.
    std::vector<std::size_t> ks = {0, 1, 2, lines.size() - 1, lines.size(), lines.size() + 3};
    for (std::size_t k = 3; k < lines.size(); k += 1 + lines.size() / 40) ks.push_back(k);
    for (std::size_t k : ks) {
      if (k > lines.size() + 3) continue;  // lines.size() - 1 of an empty file
      OpenTextRead(*file, dir.File("t.txt"));
      EXPECT_EQ(SkipLines(*file, k), std::min(k, lines.size())) << Printable(bytes) << " k=" << k;
      std::string want = k < lines.size() ? lines[k] : "";
      EXPECT_EQ(ReadLine(*file, 160), want) << Printable(bytes) << " k=" << k;
      EXPECT_EQ(TextAtEnd(*file), k + 1 >= lines.size()) << Printable(bytes) << " k=" << k;
    }
    EXPECT_EQ(PendingFileResult(), 0);
  }
}

TEST_F(TextFileTest, OperationsOnAFileInTheWrongStateLeaveTheirNumbers) {
  // Never opened.
  EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_EQ(TakeFileResult(), 104);
  EXPECT_TRUE(TextAtEnd(*file));
  EXPECT_EQ(TakeFileResult(), 104);
  EXPECT_EQ(SkipLines(*file, 3), 0u);
  EXPECT_EQ(TakeFileResult(), 104);
  WriteText(*file, "x");
  EXPECT_EQ(TakeFileResult(), 105);
  WriteLineEnd(*file);
  EXPECT_EQ(TakeFileResult(), 105);
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 103);

  // Open for reading: no writing.
  std::string path = dir.Write("t.txt", "keep\r\n");
  OpenTextRead(*file, path);
  WriteText(*file, "x");
  EXPECT_EQ(TakeFileResult(), 105);
  EXPECT_EQ(ReadLine(*file, 160), "keep");
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(ReadFileBytes(path), "keep\r\n");

  // Open for writing: no reading.
  CreateText(*file, dir.File("w.txt"));
  EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_EQ(TakeFileResult(), 104);
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);

  // Closed twice.
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 103);
}

TEST_F(TextFileTest, OpeningAMissingFileForReading) {
  OpenTextRead(*file, dir.File("missing.txt"));
  EXPECT_EQ(TakeFileResult(), 2);
  OpenTextRead(*file, dir.File("nodir/missing.txt"));
  EXPECT_EQ(TakeFileResult(), 3);
  OpenTextRead(*file, dir.File("missing.txt"));
  TakeFileResult();
  // The failed open leaves the file closed.
  EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_EQ(TakeFileResult(), 104);
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 103);
}

TEST_F(TextFileTest, APendingResultStopsReadingAndWriting) {
  std::string path = dir.Write("t.txt", "first\r\nsecond\r\n");
  OpenTextRead(*file, path);
  SetFileResult(5);
  EXPECT_EQ(ReadLine(*file, 160), "");
  EXPECT_TRUE(TextAtEnd(*file));
  EXPECT_EQ(SkipLines(*file, 1), 0u);
  // The pending value stays as it was: the refusals add nothing.
  EXPECT_EQ(TakeFileResult(), 5);
  // Nothing was consumed while the result was pending.
  EXPECT_EQ(ReadLine(*file, 160), "first");
  CloseText(*file);

  std::string out = dir.File("out.txt");
  CreateText(*file, out);
  WriteText(*file, "kept ");
  SetFileResult(101);
  WriteText(*file, "lost");
  WriteLineEnd(*file);
  EXPECT_EQ(TakeFileResult(), 101);
  WriteText(*file, "too");
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(ReadFileBytes(out), "kept too");
}

TEST_F(TextFileTest, OpeningGoesAheadWhileAResultIsPendingAndAFailureReplacesIt) {
  std::string path = dir.Write("t.txt", "line\r\n");
  SetFileResult(101);
  OpenTextRead(*file, dir.File("missing.txt"));
  EXPECT_EQ(TakeFileResult(), 2);

  SetFileResult(101);
  OpenTextRead(*file, path);
  EXPECT_EQ(TakeFileResult(), 101);
  EXPECT_EQ(ReadLine(*file, 160), "line");
}

TEST_F(TextFileTest, WritingAfterAFailedOpenWritesNothing) {
  OpenTextAppend(*file, dir.File("missing.txt"));
  WriteText(*file, "text");
  WriteLineEnd(*file);
  EXPECT_EQ(TakeFileResult(), 2);
  WriteText(*file, "text");
  EXPECT_EQ(TakeFileResult(), 105);
  EXPECT_FALSE(dir.Exists("missing.txt"));
}

TEST_F(TextFileTest, CreateTextMakesANewFileAndNeverEmptiesOne) {
  std::string path = dir.File("out.txt");
  CreateText(*file, path);
  WriteText(*file, "one");
  WriteLineEnd(*file);
  WriteText(*file, std::string("t\0o", 3));
  WriteLineEnd(*file);
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);
  // A new file has no line end of its own: LF, the platform's.
  EXPECT_EQ(ReadFileBytes(path), std::string("one\nt\0o\n", 8));

  // Another run may have made the file a moment ago: what it wrote stays,
  // and more than one buffer's worth arrives after it whole and in order.
  std::string big;
  for (int i = 0; big.size() < 3 * kTextBufferSize; ++i)
    big += "line " + std::to_string(i) + "\r\n";
  CreateText(*file, path);
  WriteText(*file, big.substr(0, 1000));
  WriteText(*file, big.substr(1000));
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(ReadFileBytes(path), std::string("one\nt\0o\n", 8) + big);
}

TEST_F(TextFileTest, AppendStartsAtTheMarkAndMatchesTheLineEnds) {
  const std::string z128(128, 'z');
  const std::string mark = "\x1A";
  struct Case {
    const char* What;
    std::string Before;
    std::string After;  // once "new" and a line end are appended
  } cases[] = {
      {"mark after CR LF", "end\r\n\x1A", "end\r\nnew\r\n"},
      {"mark and junk after it", "x\x1Ajunk", "xnew\n"},
      {"first of two marks", "a\r\n" + mark + "b" + mark + "c", "a\r\nnew\r\n"},
      {"mark is the first byte of the window", "a\r\n\x1A" + std::string(127, 'z'), "a\r\nnew\r\n"},
      {"mark one byte before the window", "a\r\n\x1A" + z128, "a\r\n\x1A" + z128 + "new\r\n"},
      {"no line end at all: LF", "last", "lastnew\n"},
      {"empty file", "", "new\n"},
      {"lone LF lines", "a\nb\n", "a\nb\nnew\n"},
      {"lone LF, last line open", "a\nb", "a\nbnew\n"},
      {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\nnew\r\n"},
      {"CR lines", "a\rb\r", "a\rb\rnew\r\n"},
      {"LF CR: the CR is last", "a\n\r", "a\n\rnew\r\n"},
      {"lone LF then CR LF", "a\nb\r\n", "a\nb\r\nnew\r\n"},
      {"CR LF then lone LF", "a\r\nb\n", "a\r\nb\nnew\n"},
      {"CR LF before the mark's window", "\r\n" + std::string(127, 'x'),
       "\r\n" + std::string(127, 'x') + "new\r\n"},
      {"LF before the mark's window", "a\n" + z128, "a\n" + z128 + "new\n"},
      {"CR LF more than 4 KiB back", "a\r\n" + std::string(4097, 'k'),
       "a\r\n" + std::string(4097, 'k') + "new\n"},
      {"line end after the mark is not looked at", "a\nb\x1A\r\n", "a\nbnew\n"},
      {"CR LF after the mark is not looked at", "a\r\nb\x1A\n", "a\r\nbnew\r\n"},
      {"mark at the start of the file", mark + "abc", "new\n"},
  };
  for (const Case& c : cases) {
    std::string path = dir.Write("msg.txt", c.Before);
    OpenTextAppend(*file, path);
    ASSERT_EQ(TakeFileResult(), 0) << c.What;
    WriteText(*file, "new");
    WriteLineEnd(*file);
    CloseText(*file);
    EXPECT_EQ(TakeFileResult(), 0) << c.What;
    EXPECT_EQ(ReadFileBytes(path), c.After) << c.What;
  }
}

TEST_F(TextFileTest, AppendToALongFileLooksOnlyAtItsTail) {
  // 300 bytes whose only mark is the 50th byte: nothing is cut.
  std::string before = std::string(49, 'a') + "\x1A" + std::string(248, 'b') + "\r\n";
  ASSERT_EQ(before.size(), 300u);
  std::string path = dir.Write("msg.txt", before);
  OpenTextAppend(*file, path);
  WriteText(*file, "tag");
  WriteLineEnd(*file);
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(ReadFileBytes(path), before + "tag\r\n");

  // A file larger than the buffer, with a mark near its end.
  std::string big(3 * kTextBufferSize, 'q');
  big +=
      "\n\x1A"
      "rest";
  path = dir.Write("big.txt", big);
  OpenTextAppend(*file, path);
  WriteText(*file, "tag");
  WriteLineEnd(*file);
  CloseText(*file);
  EXPECT_EQ(TakeFileResult(), 0);
  EXPECT_EQ(ReadFileBytes(path), big.substr(0, 3 * kTextBufferSize + 1) + "tag\n");
}

TEST_F(TextFileTest, AppendToAMissingFileCreatesNothing) {
  OpenTextAppend(*file, dir.File("missing.txt"));
  EXPECT_EQ(TakeFileResult(), 2);
  EXPECT_FALSE(dir.Exists("missing.txt"));
  OpenTextAppend(*file, dir.File("nodir/missing.txt"));
  EXPECT_EQ(TakeFileResult(), 3);
  EXPECT_FALSE(dir.Exists("nodir"));
  OpenTextAppend(*file, std::string("msg.txt\0x", 9));
  EXPECT_EQ(TakeFileResult(), 2);
}

// Limits the size of the files this process writes, as a full disk would,
// and puts the limit back when it goes.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  rlimit old{};
  void (*oldHandler)(int) = SIG_DFL;
};

TEST_F(TextFileTest, AFailedWriteOutAtClosePutsTheFileBack) {
  const std::string before = "Dear all,\r\nsee you.\r\n\x1Ajunk after the mark";
  std::string path = dir.Write("msg.txt", before);
  {
    // The file may not grow past its old size: the cut bytes fit back,
    // the appended lines do not.
    FileSizeLimit limit(before.size());
    OpenTextAppend(*file, path);
    ASSERT_EQ(TakeFileResult(), 0);
    WriteText(*file, "... a tagline much longer than the cut bytes, so the write-out fails");
    WriteLineEnd(*file);
    EXPECT_EQ(PendingFileResult(), 0);  // still in the buffer
    CloseText(*file);
  }
  EXPECT_EQ(TakeFileResult(), 101);
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(TextFileTest, AFailedWriteOutOfAFullBufferPutsTheFileBack) {
  const std::string before = "Dear all,\nsee you.\n";
  std::string path = dir.Write("msg.txt", before);
  {
    FileSizeLimit limit(before.size() + 10);
    OpenTextAppend(*file, path);
    ASSERT_EQ(TakeFileResult(), 0);
    WriteText(*file, std::string(kTextBufferSize + 100, 't'));
    EXPECT_EQ(PendingFileResult(), 101);
    WriteText(*file, "more");
    WriteLineEnd(*file);
    CloseText(*file);
  }
  EXPECT_EQ(TakeFileResult(), 101);
  EXPECT_EQ(ReadFileBytes(path), before);

  // A first buffer that reached the file is taken out again, and the bytes
  // cut at the mark go back.
  const std::string marked = "Dear all,\r\n\x1A" + std::string(40, 'j');
  path = dir.Write("marked.txt", marked);
  {
    FileSizeLimit limit(marked.size() + kTextBufferSize + 10);
    OpenTextAppend(*file, path);
    ASSERT_EQ(TakeFileResult(), 0);
    WriteText(*file, std::string(kTextBufferSize, 'u'));
    EXPECT_EQ(PendingFileResult(), 0);
    WriteText(*file, std::string(kTextBufferSize, 'v'));
    CloseText(*file);
  }
  EXPECT_EQ(TakeFileResult(), 101);
  EXPECT_EQ(ReadFileBytes(path), marked);
}

TEST_F(TextFileTest, AFailedWriteOutOfACreatedFileIsReported) {
  std::string path = dir.File("new.txt");
  {
    FileSizeLimit limit(4);
    CreateText(*file, path);
    ASSERT_EQ(TakeFileResult(), 0);
    WriteText(*file, "more than four bytes");
    CloseText(*file);
  }
  EXPECT_EQ(TakeFileResult(), 101);
}

}  // namespace
