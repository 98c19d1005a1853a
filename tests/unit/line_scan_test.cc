// Every scan path against the byte-by-byte model of the line rules.
#include "files/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/file_result.h"
#include "files/line_filter.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "support/line_model.h"
#include "support/temp_dir.h"

namespace {

std::string RandomText(std::mt19937& random, std::size_t length, const std::string& alphabet) {
  std::string s(length, 'x');
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (char& c : s) c = alphabet[pick(random)];
  return s;
}

class LineScan : public testing::TestWithParam<ScanPath> {
 protected:
  void SetUp() override {
    if (GetParam() == ScanPath::Avx2 && BestScanPath() != ScanPath::Avx2)
      GTEST_SKIP() << "no AVX2 here";
#if !defined(__x86_64__)
    if (GetParam() != ScanPath::Portable) GTEST_SKIP() << "x86-64 only";
#endif
    UseScanPath(GetParam());
  }
  void TearDown() override { UseScanPath(BestScanPath()); }
};

TEST_P(LineScan, ScanLineEndsMatchesTheModel) {
  std::mt19937 random(7);
  // Mostly line ends, and mostly plain text, at lengths around the 64-byte block.
  for (const std::string& alphabet :
       {std::string("\r\n\x1a"
                    "ab"),
        std::string("aaaaaaaaaaaa\r\n\r\n"), std::string("a\r"), std::string("\n\r\r")}) {
    for (int round = 0; round < 400; ++round) {
      std::string s = RandomText(random, random() % 200, alphabet);
      const auto* p = reinterpret_cast<const unsigned char*>(s.data());
      for (std::uint64_t want = 1; want <= 70; want += (want < 8 ? 1 : 9)) {
        LineEndScan got = ScanLineEnds(p, s.size(), want);
        LineEndScan expected = model::ScanLineEnds(p, s.size(), want);
        ASSERT_EQ(got.Found, expected.Found) << testing::PrintToString(s) << " want " << want;
        ASSERT_EQ(got.Offset, expected.Offset) << testing::PrintToString(s) << " want " << want;
        ASSERT_EQ(got.DataEnded, expected.DataEnded) << testing::PrintToString(s);
        ASSERT_EQ(got.CrAtEnd, expected.CrAtEnd) << testing::PrintToString(s) << " want " << want;
      }
    }
  }
}

TEST_P(LineScan, FindLineByteFindsTheFirstOfTheThree) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string s = RandomText(random, random() % 300, std::string(40, 'z') + "\r\n\x1a");
    std::size_t expected = std::min(s.find_first_of("\r\n\x1a"), s.size());
    EXPECT_EQ(FindLineByte(reinterpret_cast<const unsigned char*>(s.data()), s.size()), expected);
  }
}

// Files whose lines, line ends and end-of-file marks fall at or across the
// places where the reads end (after each kFirstReadSize bytes up to
// kFirstReadsSpan, then after each 128 KiB buffer).
std::vector<std::string> BufferEdgeInputs() {
  std::mt19937 random(3);
  const std::size_t fullEdge = kFirstReadsSpan + kTextBufferSize;
  std::vector<std::string> inputs;
  std::string longLines =
      RandomText(random, 3 * kTextBufferSize + 17, std::string(300, 'q') + "\r\n");
  inputs.push_back(longLines);
  for (std::size_t edge : {kFirstReadSize, fullEdge}) {
    std::size_t nextRead = edge == fullEdge ? kTextBufferSize : kFirstReadSize;
    // A CR as the last byte of one read, its LF the first of the next.
    std::string split(edge - 1, 'a');
    split += "\r\nnext\r\n";
    inputs.push_back(split);
    // An LF at an edge, and CR CR LF across the next one.
    inputs.push_back(std::string(edge - 1, 'b') + "\n\n" + std::string(nextRead - 2, 'c') +
                     "\r\r\nz");
  }
  // A line longer than the buffer, then a Ctrl-Z in the middle of the next read.
  inputs.push_back(std::string(fullEdge + 500, 'L') + "\nafter\n" + std::string(1000, 'm') +
                   "\x1a"
                   "hidden\r\n");
  // Short lines by the thousand, CR LF and LF mixed, with empty ones.
  inputs.push_back(RandomText(random, 3 * kTextBufferSize, std::string(40, 's') + "\r\n\n"));
  return inputs;
}

// Through a real file: reading line by line, skipping and counting agree
// with the model wherever the reads end.
TEST_P(LineScan, TextFileAgreesWithTheModelAcrossBufferBoundaries) {
  TempDir dir;
  std::vector<std::string> inputs = BufferEdgeInputs();
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const std::string& s = inputs[k];
    std::vector<std::string> lines = model::SplitLines(s);
    std::string path = dir.Write("in" + std::to_string(k), s);
    TextFile file;
    OpenTextRead(file, path);
    EXPECT_EQ(SkipLines(file, ~std::uint64_t{0}), lines.size()) << k;
    EXPECT_TRUE(TextAtEnd(file));
    CloseText(file);
    OpenTextRead(file, path);
    for (const std::string& line : lines) {
      ASSERT_FALSE(TextAtEnd(file));
      ASSERT_EQ(ReadLine(file, kTextBufferSize * 2), line) << k;
    }
    EXPECT_TRUE(TextAtEnd(file));
    EXPECT_EQ(ReadLine(file, 160), "");
    CloseText(file);
    for (std::size_t skip : {std::size_t{0}, std::size_t{1}, lines.size() / 2, lines.size() - 1}) {
      OpenTextRead(file, path);
      ASSERT_EQ(SkipLines(file, skip), skip);
      EXPECT_EQ(ReadLine(file, 160), lines[skip].substr(0, 160)) << k << " after " << skip;
      CloseText(file);
    }
    EXPECT_EQ(TakeFileResult(), 0);
  }
}

TEST_P(LineScan, ListLinesMatchesTheModel) {
  std::mt19937 random(13);
  std::vector<LineSpan> spans(20000);
  for (const std::string& alphabet : {std::string("\r\n\x1a"
                                                  "ab"),
                                      std::string(50, 'a') + "\r\n\n", std::string("a\r"),
                                      std::string("\n\r\r"), std::string(200, 'a') + "\xC3\n"}) {
    for (int round = 0; round < 300; ++round) {
      std::string s = RandomText(random, random() % 3000, alphabet);
      const auto* p = reinterpret_cast<const unsigned char*>(s.data());
      model::ListedLines expected = model::ListLines(s);
      // With room for all, and with the least room, taken up again where
      // each listing stopped.
      for (std::size_t room : {spans.size(), std::size_t{320}}) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        LineList list;
        do {
          list = ListLines(p + at, s.size() - at, spans.data(), room);
          for (std::size_t i = 0; i < list.Count; ++i)
            lines.push_back(s.substr(at + spans[i].Start, spans[i].Length));
          // A byte of 0x80 or above among those passed is always noted.
          std::string passed = s.substr(at, list.Consumed);
          bool ascii = std::all_of(passed.begin(), passed.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
          ASSERT_TRUE(ascii || list.HighBytes) << testing::PrintToString(passed);
          at += list.Consumed;
        } while (!list.DataEnded && list.Count > 0);
        ASSERT_EQ(lines, expected.Lines) << testing::PrintToString(s) << " room " << room;
        ASSERT_EQ(at, expected.Consumed) << testing::PrintToString(s) << " room " << room;
        ASSERT_EQ(list.DataEnded, expected.DataEnded) << testing::PrintToString(s);
      }
    }
  }
}

// Through a filter, every line of its set is listed (also with blanks and
// tabs after it, and in CR LF), and only lines of the range; nearly all
// others are passed over.
TEST_P(LineScan, AFilteredListingKeepsEveryLineOfTheSet) {
  std::mt19937 random(17);
  std::vector<LineSpan> spans(20000);
  std::vector<std::string> set, others;
  for (int i = 0; i < 300; ++i) {
    std::string line = RandomText(random, 1 + random() % 120, "abcdefghij .!");
    while (!line.empty() && (line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    (i % 2 == 0 ? set : others).push_back(line);
  }
  LineFilter filter;
  SizeLineFilter(filter, set.size(), 160);
  for (const std::string& line : set) AddToLineFilter(filter, LineSignature(line));
  std::string text;
  std::vector<std::string> wanted;
  for (std::size_t i = 0; i < set.size(); ++i) {
    std::string tail = i % 3 == 0 ? " \t " : "";
    text += set[i] + tail + (i % 2 == 0 ? "\r\n" : "\n");
    wanted.push_back(set[i] + tail);
    text += others[i % others.size()] + "\n\n";
  }
  text += std::string(200, 'L') + "\n";  // longer than any line of the set
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  LineList list = ListLines(p, text.size(), spans.data(), spans.size(), &filter);
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < list.Count; ++i)
    listed.push_back(text.substr(spans[i].Start, spans[i].Length));
  std::vector<std::string> all = model::ListLines(text).Lines;
  for (const std::string& line : wanted)
    EXPECT_NE(std::find(listed.begin(), listed.end(), line), listed.end()) << line;
  for (const std::string& line : listed)
    EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
  EXPECT_LT(listed.size(), wanted.size() + others.size() / 10);
  EXPECT_EQ(list.Consumed, text.size());
  EXPECT_FALSE(list.DataEnded);

  // With room for a few at a time, taken up again where each listing
  // stopped, and with a Ctrl-Z after the line it ends: the same lines, and
  // nothing after the mark.
  std::string marked = text + set[0] + "\x1a" + set[1] + "\n";
  const auto* q = reinterpret_cast<const unsigned char*>(marked.data());
  for (std::size_t room : {std::size_t{1}, std::size_t{3}}) {
    std::vector<std::string> again;
    std::size_t at = 0;
    do {
      list = ListLines(q + at, marked.size() - at, spans.data(), room, &filter);
      ASSERT_LE(list.Count, room);
      for (std::size_t i = 0; i < list.Count; ++i)
        again.push_back(marked.substr(at + spans[i].Start, spans[i].Length));
      at += list.Consumed;
    } while (!list.DataEnded);
    std::vector<std::string> expected = listed;
    expected.push_back(set[0]);
    EXPECT_EQ(again, expected) << room;
    EXPECT_EQ(at, text.size() + set[0].size()) << room;
  }
}

// The batches of a file hold its lines that hold a byte, in order, wherever
// the buffer's edges fall, and a line longer than the buffer as its first
// kLongLineBytes.
TEST_P(LineScan, LineBatchesAgreeWithTheModelAcrossBufferBoundaries) {
  TempDir dir;
  std::vector<std::string> inputs = BufferEdgeInputs();
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    std::vector<std::string> expected;
    for (const std::string& line : model::SplitLines(inputs[k], kLongLineBytes))
      if (!line.empty()) expected.push_back(line);
    TextFile file;
    OpenTextRead(file, dir.Write("in" + std::to_string(k), inputs[k]));
    static LineBatch batch;
    std::vector<std::string> lines;
    for (ReadLineBatch(file, batch); batch.Count > 0; ReadLineBatch(file, batch))
      for (std::size_t i = 0; i < batch.Count; ++i) lines.emplace_back(BatchLine(batch, i));
    EXPECT_TRUE(TextAtEnd(file));
    CloseText(file);
    EXPECT_EQ(lines.size(), expected.size()) << k;
    EXPECT_TRUE(lines == expected) << k;
    EXPECT_EQ(TakeFileResult(), 0);
  }
}

// Long ranges are first counted a chunk at a time: the line end wanted, a
// Ctrl-Z and a CR LF may each fall at or across a chunk's edge.
TEST_P(LineScan, LongRangesMatchTheModel) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string s =
        RandomText(random, 2000 + random() % 7000, std::string(30, 'w') + "\r\n\r\n\n\r");
    if (round % 3 == 0) s[random() % s.size()] = '\x1a';
    // CR LF pairs straddling the first chunk edges.
    for (std::size_t edge : {std::size_t{2047}, std::size_t{4095}})
      if (round % 2 == 1 && edge + 1 < s.size()) s.replace(edge, 2, "\r\n");
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::uint64_t total = model::ScanLineEnds(p, s.size(), ~std::uint64_t{0}).Found;
    for (std::uint64_t want :
         {std::uint64_t{1}, total / 3, total / 2, total, total + 1, ~std::uint64_t{0}}) {
      if (want == 0) continue;
      LineEndScan got = ScanLineEnds(p, s.size(), want);
      LineEndScan expected = model::ScanLineEnds(p, s.size(), want);
      ASSERT_EQ(got.Found, expected.Found) << round << " want " << want;
      ASSERT_EQ(got.Offset, expected.Offset) << round << " want " << want;
      ASSERT_EQ(got.DataEnded, expected.DataEnded) << round;
      ASSERT_EQ(got.CrAtEnd, expected.CrAtEnd) << round << " want " << want;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, LineScan,
                         testing::Values(ScanPath::Portable, ScanPath::Sse2, ScanPath::Avx2),
                         [](const testing::TestParamInfo<ScanPath>& info) {
                           switch (info.param) {
                             case ScanPath::Portable: return std::string("Portable");
                             case ScanPath::Sse2: return std::string("Sse2");
                             default: return std::string("Avx2");
                           }
                         });

}  // namespace
