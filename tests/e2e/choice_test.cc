// The draw's long options in a draw: --set draws among the sets named,
// --fair in proportion to the quantities, --match and --max-length among
// every tagline of the files that passes, each equally likely; what each
// refuses; and how they go with the switches.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/choice_fixture.h"

namespace {

using choice::Generator;

// Three sets: a line is empty in the first, the second has LF line ends.
const std::vector<std::string> kKitchen = {
    "The soup is ready when the smoke alarm says so.",
    "Leftovers are tomorrow's way of saying thank you.",
    "",
    "Pancake number one is always a rehearsal.",
    "The kettle whistles; the dog answers.",
};
const std::vector<std::string> kPets = {
    "Cats rule the house.",
    "The DOG ate my modem.",
    "A cat, a dog and a caf\xC3\xA9.",
};
const std::vector<std::string> kGarden = {
    "Weeds grow where the hose cannot reach.",
    "Compost happens.",
};

class Choice : public choice::ChoiceTest {
 protected:
  void SetUp() override {
    Dir.Write("kitchen.tag", TextLines(kKitchen));
    Dir.Write("pets.tag", TextLines(kPets, "\n"));
    Dir.Write("garden.tag", TextLines(kGarden));
    Dir.WriteConfig({EntryRecord("Kitchen", "kitchen.tag", 5), EntryRecord("Pets", "pets.tag", 3),
                     EntryRecord("Garden", "garden.tag", 2)});
  }

  // The plain draw's line from an entry's lines: drawn again while empty.
  static std::string DrawLine(Generator& generator, const std::vector<std::string>& lines) {
    for (;;) {
      const std::string& line = lines[generator.Below(static_cast<std::uint32_t>(lines.size()))];
      if (!line.empty()) return line;
    }
  }
};

TEST_P(Choice, SetDrawsAsThePlainDrawAmongTheNamedSetsOnly) {
  // Named in any case of ASCII letters, each set once however often named.
  const std::vector<const std::vector<std::string>*> chosen = {&kPets, &kGarden};
  std::set<std::string> seen;
  for (std::uint32_t seed = 0; seed < 24; ++seed) {
    Generator generator{seed};
    const auto& lines = *chosen[generator.Below(2)];
    std::string want = DrawLine(generator, lines);
    RunResult run = RunSeeded(seed, {"--set", "pETS", "--set", "Garden", "--set", "pets"});
    EXPECT_EQ(Shown(run), want) << "seed " << seed;
    seen.insert(want);
  }
  EXPECT_GE(seen.size(), 4u);
}

TEST_P(Choice, FairDrawsASetInProportionToItsQuantity) {
  // A set of 1 and a set of 3: the number below their sum, 4, chooses.
  // Sets of quantity 0 or below are never drawn.
  Dir.Write("one.tag", "Alone\r\n");
  Dir.Write("three.tag", TextLines({"First of three", "Second of three", "Third of three"}));
  Dir.WriteConfig({EntryRecord("Zero", "kitchen.tag", 0), EntryRecord("One", "one.tag", 1),
                   EntryRecord("Below", "pets.tag", -7), EntryRecord("Three", "three.tag", 3)});
  const std::vector<std::string> one = {"Alone"};
  const std::vector<std::string> three = {"First of three", "Second of three", "Third of three"};
  int ones = 0;
  for (std::uint32_t seed = 0; seed < 32; ++seed) {
    Generator generator{seed};
    bool isOne = generator.Below(4) < 1;
    ones += isOne;
    std::string want = DrawLine(generator, isOne ? one : three);
    EXPECT_EQ(Shown(RunSeeded(seed, {"--fair"})), want) << "seed " << seed;
  }
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, 16);

  // No quantity to draw by.
  Dir.WriteConfig({EntryRecord("Zero", "kitchen.tag", 0)});
  RunResult none = Run({"--fair", "/M", "/O", "msg.txt"});
  EXPECT_EQ(none.Status, 255);
  EXPECT_EQ(none.Out,
            Screen(GetParam(), {ErrorLine("config does not have enough valid tagline filenames")}));
  EXPECT_FALSE(Dir.Exists("msg.txt"));
}

TEST_P(Choice, MatchDrawsEachPassingTaglineOfTheWholeFilesEquallyLikely) {
  // Quantities of 1 leave most lines out of a plain draw; a match reads
  // every file to its end, in set order and file order.
  Dir.WriteConfig({EntryRecord("Kitchen", "kitchen.tag", 1), EntryRecord("Pets", "pets.tag", 1),
                   EntryRecord("Garden", "garden.tag", 1)});
  const std::vector<std::string> passing = {kKitchen[0], kKitchen[4], kPets[0], kPets[1],
                                            kGarden[0]};
  std::set<std::string> seen;
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    std::string want = choice::ReservoirDraw(seed, passing);
    EXPECT_EQ(Shown(RunSeeded(seed, {"--match", "THE"})), want) << "seed " << seed;
    seen.insert(want);
  }
  EXPECT_EQ(seen.size(), passing.size());

  // Every text must be held; --set and --max-length narrow the same pass.
  for (std::uint32_t seed = 0; seed < 8; ++seed) {
    EXPECT_EQ(Shown(RunSeeded(seed, {"--match", "the", "--match", "Dog"})),
              choice::ReservoirDraw(seed, {kKitchen[4], kPets[1]}));
    EXPECT_EQ(Shown(RunSeeded(seed, {"--match", "the", "--set", "pets", "--max-length", "20"})),
              kPets[0]);
  }
}

TEST_P(Choice, TheRefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{"--set", "Cellar"}, "no set named \"Cellar\" in the config"},
      {{"--set", "Pets", "--set", "Kitch"}, "no set named \"Kitch\" in the config"},
      {{"--match", "zebra"}, "no tagline matches"},
      {{"--match", "the", "--set", "garden", "--match", "soup"}, "no tagline matches"},
      {{"--max-length", "0"}, "no tagline matches"},
      // Only ASCII letters are compared without regard to case.
      {{"--match", "CAF\xC3\x89"}, "no tagline matches"},
      {{"--set"}, "--set needs a value"},
      {{"/P", "--match"}, "--match needs a value"},
      {{"--fresh"}, "--fresh needs a value"},
      {{"--fresh", "-1"}, "--fresh needs a number, not \"-1\""},
      {{"--max-length", "76 "}, "--max-length needs a number, not \"76 \""},
      {{"--max-length", "4294967296"}, "--max-length needs a number, not \"4294967296\""},
  };
  Dir.Write("msg.txt", "Hello\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    for (const char* message : {"msg.txt", "new.txt"}) {
      std::vector<std::string> args = c.Args;
      args.insert(args.begin(), {"/M", "/O", message});
      RunResult run = Run(args);
      EXPECT_EQ(run.Status, 255);
      EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(c.Message)}));
      EXPECT_EQ(run.Err, "");
    }
    EXPECT_EQ(Dir.Read("msg.txt"), "Hello\n");
    EXPECT_FALSE(Dir.Exists("new.txt"));
    EXPECT_FALSE(Dir.Exists("state"));
  }
  // No set's file to read.
  Dir.WriteConfig({EntryRecord("Gone", "gone.tag", 3)});
  RunResult gone = Run({"--match", "x"});
  EXPECT_EQ(gone.Status, 255);
  // The pass names the missing file, as a draw does.
  EXPECT_EQ(gone.Out,
            Screen(GetParam(), {MissingFileLine("gone.tag"),
                                ErrorLine("config does not have enough valid tagline filenames")}));
}

TEST_P(Choice, EachOptionGoesWithEverySwitch) {
  // The configuration named by /AC, the message created by /M, the credit
  // line first (/CL1), periods (/P), quiet; and with /D the debug lines on
  // standard error.
  Dir.MakeDir("cfg");
  Dir.WriteConfig({EntryRecord("Pets", "pets.tag", 3)}, "cfg/other.cfg");
  Dir.Write("QUIP.CFG", EntryRecord("Kitchen", "kitchen.tag", 5));
  const std::vector<std::vector<std::string>> options = {
      {"--set", "pets"},      {"--fair"},       {"--match", "a"},
      {"--max-length", "80"}, {"--fresh", "1"}, {"--match", "O", "--fair", "--fresh", "3"}};
  for (const auto& option : options) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(option) + (debug ? " /D" : ""));
      std::remove(Dir.File("msg.txt").c_str());
      std::vector<std::string> args = {"--quiet", "/AC", "cfg/other.cfg", "/M", "/P",
                                       "/CL1",    "/O",  "msg.txt"};
      if (debug) args.push_back("/D");
      args.insert(args.end(), option.begin(), option.end());
      RunResult run = Run(args);
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Out, "");
      std::string message = Dir.Read("msg.txt");
      std::string head = Cat(GetParam().Credit, "\n... ");
      ASSERT_TRUE(message.starts_with(head)) << message;
      std::string tagline = message.substr(head.size(), message.size() - head.size() - 1);
      EXPECT_NE(std::find(kPets.begin(), kPets.end(), tagline), kPets.end()) << tagline;
      if (debug) {
        EXPECT_TRUE(run.Err.starts_with("DEBUG: Using config file cfg/other.cfg\n")) << run.Err;
        EXPECT_NE(run.Err.find(Cat("\n", tagline, "\n")), std::string::npos) << run.Err;
      } else {
        EXPECT_EQ(run.Err, "");
      }
    }
  }
}

TEST_P(Choice, WithoutOptionsTheDrawIsThePlainOne) {
  // The same seed, the same tagline, with or without the options that do
  // not change the draw's odds: --set naming every set in table order.
  for (std::uint32_t seed = 0; seed < 12; ++seed) {
    Generator generator{seed};
    const std::vector<const std::vector<std::string>*> all = {&kKitchen, &kPets, &kGarden};
    std::string want = DrawLine(generator, *all[generator.Below(3)]);
    EXPECT_EQ(Shown(RunSeeded(seed, {})), want);
    EXPECT_EQ(Shown(RunSeeded(seed, {"--set", "Kitchen", "--set", "Pets", "--set", "Garden"})),
              want);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Choice, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
