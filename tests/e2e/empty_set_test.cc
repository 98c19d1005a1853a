// A tagline file that exists but holds no byte (links followed): the draw
// passes over its set as over a missing file, and /C and /U warn about it.
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

const std::string kNoFiles = "config does not have enough valid tagline filenames";

class EmptySet : public CommandTest {
 protected:
  void SetUp() override {
    Dir.Write("empty.tag", "");
    Dir.Write("kitchen.tag", "The soup is ready.\n");
    ASSERT_EQ(symlink("empty.tag", Dir.File("link.tag").c_str()), 0);
  }
};

TEST_P(EmptySet, DrawNeverEndsOnAnEmptySet) {
  // Drawing the empty set would end with "tagline file has too many empty
  // lines", and it is drawn first in about half of all runs. Of two sets the
  // other one is found within the 50 draws for every seed: no seed gives
  // more than 30 equal draws of range 2 in a row, over the generator's whole
  // period.
  Dir.WriteConfig({EntryRecord("Empty", "empty.tag", 3), EntryRecord("Kitchen", "kitchen.tag", 1)});
  for (int run = 0; run < 24; ++run) {
    RunResult drawn = Run({"/P"});
    ASSERT_EQ(drawn.Status, 0) << drawn.Out;
    ASSERT_EQ(drawn.Out, Screen(GetParam(), {"The soup is ready."}));
  }
}

TEST_P(EmptySet, OnlyEmptyAndMissingFilesAreNoValidTaglineFiles) {
  // Every draw passes over every set, so the outcome is the same on every
  // run: the 50 draws find no file to draw from.
  const std::vector<std::vector<std::string>> configs = {
      {EntryRecord("Empty", "empty.tag", 0), EntryRecord("Gone", "gone.tag", 1)},
      {EntryRecord("Linked", "link.tag", 1)},
  };
  for (const std::vector<std::string>& records : configs) {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    Dir.Write("QUIP.CFG", bytes);
    for (int run = 0; run < 4; ++run) {
      RunResult drawn = Run({"/D"});
      EXPECT_EQ(drawn.Status, 255);
      // A file that holds no byte exists: only the missing one is named.
      std::vector<std::string> lines = {
          Cat("DEBUG: Using config file ", Dir.ConfigFoundHere(GetParam()))};
      if (records.size() == 2) lines.push_back(MissingFileLine("gone.tag"));
      lines.push_back(ErrorLine(kNoFiles));
      EXPECT_EQ(drawn.Out, Screen(GetParam(), lines));
    }
  }
}

TEST_P(EmptySet, CompilerWarnsAboutAFileThatHoldsNoByte) {
  // A file of one empty line holds a byte: no warning for it.
  Dir.Write("blank.tag", "\n");
  Dir.Write("in.txt", TextLines({"Empty", "empty.tag", "0", "Linked", "link.tag", "7", "Blank",
                                 "blank.tag", "0"}));
  RunResult run = Run({"/C", "in.txt", "out.cfg"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            Screen(GetParam(), {CompilingLine("in.txt", "out.cfg"), NoTaglinesLine("empty.tag"),
                                NoTaglinesLine("link.tag"), WritingLine(3, "out.cfg")}));
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("Empty", "empty.tag", 0) +
                                     EntryRecord("Linked", "link.tag", 7) +
                                     EntryRecord("Blank", "blank.tag", 1));
}

TEST_P(EmptySet, UpdateWarningStandsAboveTheChangeLine) {
  // The warning is a whole line: it covers the progress text and the
  // change line follows it, so neither hides the other.
  Dir.WriteConfig({EntryRecord("Empty", "empty.tag", 5), EntryRecord("Kitchen", "kitchen.tag", 1)});
  RunResult run = Run({"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("Empty"), NoTaglinesLine("empty.tag"),
                "\n", Change("Empty", 0), Progress("Kitchen"), kClosingBlank));
  EXPECT_EQ(Dir.Read("QUIP.CFG"),
            EntryRecord("Empty", "empty.tag", 0) + EntryRecord("Kitchen", "kitchen.tag", 1));
}

INSTANTIATE_TEST_SUITE_P(Both, EmptySet, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
