// The duplicate check: candidates kept once, and the lines of a tagline file
// that equal one, trailing blanks and tabs aside, and no other.
#include "collect/candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A batch of lines as ReadLineBatch hands them out, over `text`.
LineBatch& BatchOf(const std::string& text, const std::vector<std::string>& lines) {
  static LineBatch batch;
  batch.Base = text.data();
  batch.Count = 0;
  std::size_t at = 0;
  for (const std::string& line : lines) {
    at = text.find(line, at);
    batch.Lines[batch.Count++] = {static_cast<std::uint32_t>(at),
                                  static_cast<std::uint32_t>(line.size())};
    at += line.size();
  }
  return batch;
}

// Which candidates a UTF-8 tagline file holds, in the order found.
std::vector<bool> PresentIn(const Candidates& candidates) {
  std::vector<bool> present;
  for (std::uint32_t form : candidates.AsUtf8) present.push_back(candidates.Present[form]);
  return present;
}

void NoteText(Candidates& candidates, const std::vector<std::string>& fileLines) {
  std::string text;
  for (const std::string& line : fileLines) text += line + "\n";
  NoteFileLines(candidates, BatchOf(text, fileLines));
}

std::vector<bool> PresentAfter(const std::vector<std::string>& found,
                               const std::vector<std::string>& fileLines) {
  Candidates candidates;
  for (const std::string& tagline : found) AddCandidate(candidates, tagline);
  NoteText(candidates, fileLines);
  return PresentIn(candidates);
}

TEST(Candidates, EachIsKeptOnceInTheOrderFound) {
  Candidates candidates;
  for (const char* tagline : {"b", "a", "b", "c", "a"}) AddCandidate(candidates, tagline);
  EXPECT_EQ(CandidateCount(candidates), 3u);
  Collected collected = CollectedFor(candidates, Charset::Utf8);
  EXPECT_EQ(collected.Added, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(collected.Present, 0u);
}

// A tagline is looked for, and added, as the line it is in the file's
// character set, whichever it was found in.
TEST(Candidates, ATaglineIsComparedInTheFilesCharacterSet) {
  const std::string cafeUtf8 = "caf\xC3\xA9";
  const std::string cafeCp437 = "caf\x82";
  const std::string euroUtf8 = "Euro \xE2\x82\xAC";
  struct Case {
    const char* What;
    Charset FileCharset;
    std::vector<std::string> FileLines;
    std::vector<std::string> Added;
    std::size_t Present;
  } cases[] = {
      // Found in both character sets, the same tagline: once. In code page
      // 437 the euro sign is a "?", as in the ASCII tagline: one line.
      {"a UTF-8 file without them", Charset::Utf8, {"other"}, {cafeUtf8, euroUtf8, "Euro ?"}, 0},
      {"a code page 437 file without them", Charset::Cp437, {"other"}, {cafeCp437, "Euro ?"}, 0},
      {"a UTF-8 file that holds one", Charset::Utf8, {cafeUtf8 + " "}, {euroUtf8, "Euro ?"}, 1},
      {"a code page 437 file that holds one", Charset::Cp437, {cafeCp437}, {"Euro ?"}, 1},
      {"a code page 437 file with the ?", Charset::Cp437, {"Euro ?"}, {cafeCp437}, 1},
      // Its bytes as found are no match in the other character set.
      {"a UTF-8 file of its code page 437 bytes",
       Charset::Utf8,
       {cafeCp437},
       {cafeUtf8, euroUtf8, "Euro ?"},
       0},
  };
  for (const Case& c : cases) {
    Candidates candidates;
    AddCandidate(candidates, cafeUtf8, Charset::Utf8);
    AddCandidate(candidates, cafeCp437, Charset::Cp437);
    AddCandidate(candidates, euroUtf8, Charset::Utf8);
    AddCandidate(candidates, "Euro ?", Charset::Unknown);
    NoteText(candidates, c.FileLines);
    Collected collected = CollectedFor(candidates, c.FileCharset);
    EXPECT_EQ(collected.Added, c.Added) << c.What;
    EXPECT_EQ(collected.Present, c.Present) << c.What;
  }
}

TEST(Candidates, AFileLineEqualsACandidateOnlyWhole) {
  const std::string x160(160, 'x');
  struct Case {
    const char* What;
    std::string FileLine;
    bool Equal;
  } cases[] = {
      {"the same bytes", "Carpe diem.", true},
      {"with blanks and a tab after it", "Carpe diem. \t  ", true},
      {"blanks before it", " Carpe diem.", false},
      {"another case", "carpe diem.", false},
      {"one byte more", "Carpe diem.!", false},
      {"its first bytes only", "Carpe diem", false},
      {"a long line that begins with it", x160 + "y", false},
      {"a long line of it and blanks", x160 + std::string(300, ' '), true},
      {"a long line of it, blanks and more", x160 + std::string(300, ' ') + "y", false},
  };
  for (const Case& c : cases) {
    std::string candidate = c.FileLine.starts_with("x") ? x160 : "Carpe diem.";
    EXPECT_EQ(PresentAfter({candidate, "Other"}, {"unrelated", c.FileLine}),
              (std::vector<bool>{c.Equal, false}))
        << c.What;
  }
}

TEST(Candidates, ALineLongerThanWhatWasReadOfItEqualsNone) {
  // A line of kLongLineBytes was cut there by the reader: its end is not
  // known, so even blanks up to the cut do not make it equal.
  std::string cut = "Carpe diem." + std::string(kLongLineBytes - 11, ' ');
  EXPECT_EQ(PresentAfter({"Carpe diem."}, {cut}), std::vector<bool>{false});
  cut.pop_back();
  EXPECT_EQ(PresentAfter({"Carpe diem."}, {cut}), std::vector<bool>{true});
}

TEST(Candidates, TwoCandidatesOfOneSignatureAreBothFound) {
  // Different lines of the same length whose first and last eight bytes mix
  // to the same signature: a line that matches one by signature may be the
  // other, also once the first is known to be in the file.
  const std::string one = "Carpe diem, quip";
  const std::string other = "B`sqd!ehme$(y}ax";
  ASSERT_EQ(LineSignature(one), LineSignature(other));
  EXPECT_EQ(PresentAfter({one, other}, {one, one, one, other}), (std::vector<bool>{true, true}));
  EXPECT_EQ(PresentAfter({one, other}, {other, other, one}), (std::vector<bool>{true, true}));
  EXPECT_EQ(PresentAfter({one, other}, {one, one}), (std::vector<bool>{true, false}));
  EXPECT_EQ(PresentAfter({other}, {one, one}), std::vector<bool>{false});
}

TEST(Candidates, ManyCandidatesAreAllFoundAndNoOtherLine) {
  // Enough for the filter to grow several times, of every length from 1 to
  // 160 bytes, short ones differing in one byte.
  std::vector<std::string> found, fileLines;
  for (int i = 0; i < 20000; ++i) {
    std::string tagline = std::to_string(i * 7919);
    tagline += std::string(static_cast<std::size_t>(i % 150), "abcdefgh"[i % 8]);
    found.push_back(tagline);
    if (i % 3 == 0) fileLines.push_back(tagline);
    fileLines.push_back(tagline + "z");
  }
  std::vector<bool> present;
  {
    Candidates candidates;
    for (const std::string& tagline : found) AddCandidate(candidates, tagline);
    // In batches of at most kLineBatch, as the reader hands them out.
    for (std::size_t start = 0; start < fileLines.size(); start += kLineBatch) {
      std::vector<std::string> part(fileLines.begin() + static_cast<std::ptrdiff_t>(start),
                                    fileLines.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            start + kLineBatch, fileLines.size())));
      std::string partText;
      for (const std::string& line : part) partText += line + "\n";
      NoteFileLines(candidates, BatchOf(partText, part));
    }
    present = PresentIn(candidates);
  }
  for (std::size_t i = 0; i < found.size(); ++i) ASSERT_EQ(present[i], i % 3 == 0) << found[i];
}

}  // namespace
