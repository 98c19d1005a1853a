// How a run draws its tagline: which lines can be chosen for a quantity,
// the two selection failures, the debug line, and a tagline file that
// exists but cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "e2e/choice_fixture.h"
#include "e2e/e2e_fixture.h"

namespace {

class Selection : public testing::TestWithParam<ProgramIdentity> {};

const std::string kEmptyLines = "tagline file has too many empty lines";
const std::string kNoFiles = "config does not have enough valid tagline filenames";

// The tagline a run showed: the line after the banner of a successful run.
std::string ShownTagline(const ProgramIdentity& id, const RunResult& run) {
  std::string banner = std::string(id.Banner) + "\n";
  if (run.Status != 0 || !run.Out.starts_with(banner) || !run.Out.ends_with("\n"))
    return "<failed: " + run.Out + ">";
  return run.Out.substr(banner.size(), run.Out.size() - banner.size() - 1);
}

// Successive runs of QUIP2 take their seeds from a millisecond counter.
void NextMillisecond() {
  struct timespec pause = {0, 2000000};
  nanosleep(&pause, nullptr);
}

TEST_P(Selection, OnlyTheNonEmptyLineIsShown) {
  RunDir dir;
  dir.OneSet("\r\n\r\nOnly this one.\r\n\r\n\r\n", 5);
  RunResult run = dir.Run(GetParam(), {});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Only this one."}));
  EXPECT_EQ(run.Err, "");
}

TEST_P(Selection, FileOfEmptyLinesFails) {
  RunDir dir;
  dir.OneSet("\r\n\r\n\r\n", 3);
  RunResult run = dir.Run(GetParam(), {"/D", "/M", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 255);
  // The debug line of the drawn entry stays above the error line.
  EXPECT_EQ(run.Out,
            Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam()),
                                "DEBUG: tags.txt contains 3 taglines", ErrorLine(kEmptyLines)}));
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(Selection, NoExistingTaglineFileFails) {
  // A missing file, an empty name and a directory all count as missing,
  // and each is named once, in the order the draws meet them (each is met
  // among the 50 but with a chance of (3/4)^50), before the error line.
  RunDir dir;
  dir.MakeDir("adir");
  dir.WriteConfig({EntryRecord("Gone", "gone.txt", 1), EntryRecord("Empty", "", 1),
                   EntryRecord("Dir", "adir", 1), EntryRecord("Gone again", "gone.txt", 1)});
  RunResult run = dir.Run(GetParam(), {"/D", "/M", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 255);
  const std::string head =
      Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam())});
  const std::string tail = ErrorLine(kNoFiles) + "\n";
  ASSERT_TRUE(run.Out.starts_with(head) && run.Out.ends_with(tail)) << run.Out;
  EXPECT_EQ(SortedLines(run.Out.substr(head.size(), run.Out.size() - head.size() - tail.size())),
            (std::vector<std::string>{MissingFileLine(""), MissingFileLine("adir"),
                                      MissingFileLine("gone.txt")}));
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

TEST_P(Selection, AMissingFileIsNamedBeforeTheTagline) {
  // A draw that meets the missing set first names it once, however often
  // it is drawn after, and one that meets the other set first names
  // nothing; the fault-test build takes its seed from QUIP_SEED, so a seed
  // of each kind is known beforehand. With --quiet the warning goes to
  // standard error.
  RunDir dir;
  dir.Write("tags.txt", "Carpe diem.\r\n");
  dir.WriteConfig({EntryRecord("Moved", "moved/old.tag", 1), EntryRecord("Tags", "tags.txt", 1)});
  const std::string warning = MissingFileLine("moved/old.tag");
  for (bool missingFirst : {true, false}) {
    SCOPED_TRACE(missingFirst ? "the missing set first" : "the other set first");
    std::uint32_t seed = 0;
    while ((choice::Generator{seed}.Below(2) == 0) != missingFirst) ++seed;
    RunOptions options;
    options.Cwd = dir.Path;
    options.ExtraEnv = {Cat("QUIP_SEED=", std::to_string(seed))};
    RunResult run = RunProcess(GetParam().Faults, {"/P"}, options);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, missingFirst ? Screen(GetParam(), {warning, "Carpe diem."})
                                    : Screen(GetParam(), {"Carpe diem."}));
    RunResult quiet = RunProcess(GetParam().Faults, {"-q", "/P"}, options);
    EXPECT_EQ(quiet.Status, 0);
    EXPECT_EQ(quiet.Out, "");
    EXPECT_EQ(quiet.Err, missingFirst ? warning + "\n" : "");
  }
}

TEST_P(Selection, OnlyLinesUpToTheQuantityAreChosen) {
  // Draws beyond the last line are drawn again; lines after the quantity
  // are never reached.
  RunDir dir;
  dir.Write("tags.txt", "One\r\nTwo\r\nThree\r\nFour\r\n");
  struct Case {
    std::int32_t Quantity;
    std::set<std::string> Allowed;
  };
  const Case cases[] = {
      {2, {"One", "Two"}},
      {4, {"One", "Two", "Three", "Four"}},
      {20, {"One", "Two", "Three", "Four"}},  // (16/20)^100 to fail: negligible
      {0, {"One"}},
      {1, {"One"}},
  };
  for (const Case& c : cases) {
    dir.WriteConfig({EntryRecord("Tags", "tags.txt", c.Quantity)});
    for (int i = 0; i < 8; ++i) {
      RunResult run = dir.Run(GetParam(), {});
      EXPECT_EQ(c.Allowed.count(ShownTagline(GetParam(), run)), 1u)
          << "quantity " << c.Quantity << ": " << run.Out;
      NextMillisecond();
    }
  }
}

TEST_P(Selection, QuantityZeroWithEmptyFirstLineFails) {
  RunDir dir;
  dir.OneSet("\r\nSecond\r\n", 0);
  RunResult run = dir.Run(GetParam(), {});
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(kEmptyLines)}));
}

TEST_P(Selection, LineOfBlanksIsATagline) {
  RunDir dir;
  dir.OneSet("   \r\n", 1);
  RunResult run = dir.Run(GetParam(), {"/CL2", "/M", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"   "}));
  EXPECT_EQ(dir.Read("msg.txt"), "   \n");
}

TEST_P(Selection, LongLineKeepsItsFirst160Bytes) {
  // The rest of the long line is skipped, not taken as the next line.
  RunDir dir;
  std::string line;
  for (int i = 0; line.size() < 200; ++i) line += static_cast<char>('a' + i % 26);
  dir.OneSet(line + "\r\nNext\r\n", 0);
  RunResult run = dir.Run(GetParam(), {"/CL2", "/M", "/O", "msg.txt"});
  EXPECT_EQ(run.Out, Screen(GetParam(), {line.substr(0, 160)}));
  EXPECT_EQ(dir.Read("msg.txt"), line.substr(0, 160) + "\n");

  dir.OneSet(line + "\r\nNext\r\n", 2);
  for (int i = 0; i < 4; ++i) {
    std::string shown = ShownTagline(GetParam(), dir.Run(GetParam(), {}));
    EXPECT_TRUE(shown == line.substr(0, 160) || shown == "Next") << shown;
    NextMillisecond();
  }
}

TEST_P(Selection, DebugLineIsWrittenOnceBeforeTheTagline) {
  // Two of the three lines are empty, so most runs need several draws.
  RunDir dir;
  dir.OneSet("\r\n\r\nFound.\r\n", 3);
  for (int i = 0; i < 4; ++i) {
    RunResult run = dir.Run(GetParam(), {"/D"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam()),
                                  "DEBUG: tags.txt contains 3 taglines", "Found."}));
    NextMillisecond();
  }
}

TEST_P(Selection, NegativeQuantityIsShownSignedAndDoesNotHang) {
  // QUIP draws among 65535 lines, QUIP2 among about 4.3 billion: on a file
  // of one line both end with the empty-lines error (QUIP rarely finds the
  // line), and neither reads past the end of the file for it.
  RunDir dir;
  dir.OneSet("Only\r\n", -1);
  // A draw that read on past the end would take hours: the harness's
  // timeout ends it, and TimedOut tells.
  RunResult run = dir.Run(GetParam(), {"/D"});
  EXPECT_FALSE(run.TimedOut);
  std::string head =
      Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam()),
                          "DEBUG: tags.txt contains -1 taglines"});
  if (GetParam().IsDos && run.Status == 0) {
    EXPECT_EQ(run.Out, head + "Only\n");
  } else {
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, head + ErrorLine(kEmptyLines) + "\n");
  }
}

TEST_P(Selection, UnreadableTaglineFileEndsWithRuntimeError5) {
  RunDir dir;
  dir.OneSet("Carpe diem.\r\n", 1);
  dir.OpenToAll();
  chmod(dir.File("tags.txt").c_str(), 0);
  RunOptions options;
  options.Unprivileged = true;
  RunResult run = dir.Run(GetParam(), {"/M", "/O", "msg.txt"}, options);
  ExpectRuntimeError(GetParam(), run, 5, Screen(GetParam(), {}), "tags.txt: Permission denied");
  EXPECT_FALSE(dir.Exists("msg.txt"));
}

INSTANTIATE_TEST_SUITE_P(Both, Selection, testing::Values(kQuip, kQuip2), IdentityName());

// The line draw's range is the low 16 bits of the quantity in QUIP and all
// 32 bits in QUIP2. A file of 70000 numbered lines shows which lines a
// quantity can reach.
class WideQuantity : public testing::Test {
 protected:
  void SetUp() override {
    std::string lines;
    for (int i = 1; i <= 70000; ++i) lines += "Line " + std::to_string(i) + "\r\n";
    dir.Write("tags.txt", lines);
  }

  // The line numbers shown by `runs` runs with `quantity`.
  std::vector<int> Draws(const ProgramIdentity& id, std::int32_t quantity, int runs) {
    dir.WriteConfig({EntryRecord("Tags", "tags.txt", quantity)});
    std::vector<int> shown;
    for (int i = 0; i < runs; ++i) {
      std::string tagline = ShownTagline(id, dir.Run(id, {}));
      EXPECT_TRUE(tagline.starts_with("Line ")) << tagline;
      shown.push_back(tagline.starts_with("Line ") ? std::stoi(tagline.substr(5)) : 0);
      NextMillisecond();
    }
    return shown;
  }

  RunDir dir;
};

TEST_F(WideQuantity, QuipWrapsTheQuantityAt16Bits) {
  for (int line : Draws(kQuip, 65536, 4)) EXPECT_EQ(line, 1);
  for (int line : Draws(kQuip, 70000, 6)) {
    EXPECT_GE(line, 1);
    EXPECT_LE(line, 70000 - 65536);
  }
}

TEST_F(WideQuantity, Quip2DrawsAmongAll32Bits) {
  // Six runs all within the first 4464 lines (or all on line 1) would be a
  // chance of about 1e-7 (1e-29).
  std::vector<int> full = Draws(kQuip2, 65536, 6);
  EXPECT_NE(std::count(full.begin(), full.end(), 1), 6);
  for (int line : full) EXPECT_LE(line, 65536);
  std::vector<int> wide = Draws(kQuip2, 70000, 6);
  EXPECT_TRUE(std::any_of(wide.begin(), wide.end(), [](int line) { return line > 70000 - 65536; }));
  for (int line : wide) EXPECT_GE(line, 1);
}

}  // namespace
