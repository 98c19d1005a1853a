// --pick: the drawn tagline on the controlling terminal (/dev/tty), while
// standard input and output are pipes as an editor's hook has them; its
// keys, its search, the ways it ends, and the terminal's modes afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "e2e/choice_fixture.h"

namespace {

using choice::Generator;

const std::vector<std::string> kPets = {
    "Cats rule the house.",
    "The DOG ate my modem.",
    "A cat, a dog and a caf\xC3\xA9.",
};

const std::string kKeys = "Enter: take it   Space: another   /: search   q: none";
const std::string kErase = "\r\x1b[K";

// What the pick shows for a tagline: its set and line, the tagline in the
// console's cyan, the keys; the terminal ends each line with CR LF.
std::string Showing(std::size_t line) {
  return Cat(kErase, "Pets, line ", std::to_string(line), "\r\n\x1b[0;36m", kPets[line - 1],
             "\x1b[0m\r\n", kKeys);
}

// What a draw after Space or a search shows: the key line (or the search
// line) goes first, so that a warning of the draw, where the console is
// the terminal, starts a line of its own.
std::string DrawnAgain(std::size_t line) { return Cat(kErase, Showing(line)); }

// The line of a plain draw from the one set of three lines.
std::size_t DrawnLine(Generator& generator) {
  generator.Below(1);
  return generator.Below(3) + 1;
}

// The line of a draw among `passing` (line numbers), continuing `generator`.
std::size_t MatchedLine(Generator& generator, const std::vector<std::size_t>& passing) {
  std::size_t kept = 0;
  for (std::uint32_t k = 1; k <= passing.size(); ++k)
    if (generator.Below(k) == 0) kept = passing[k - 1];
  return kept;
}

// What the test does on the terminal: waits for each text in turn, then
// types its keys or sends its signal. A text that does not come ends the
// child, so that a pick that went wrong cannot wait for keys for ever.
struct Step {
  std::string WaitFor;
  std::string Keys;
  int Signal = 0;
};

struct Script {
  std::vector<Step> Steps;
  bool AllCame = true;
};

void Play(const RunningChild& child, void* data) {
  auto* script = static_cast<Script*>(data);
  for (const Step& step : script->Steps) {
    if (!WaitForTerminal(child, step.WaitFor)) {
      script->AllCame = false;
      kill(child.Pid, SIGKILL);
      return;
    }
    if (step.Signal != 0) kill(child.Pid, step.Signal);
    TypeOnTerminal(child, step.Keys);
  }
}

class Pick : public choice::ChoiceTest {
 protected:
  void SetUp() override {
    Dir.Write("pets.tag", TextLines(kPets));
    Dir.WriteConfig({EntryRecord("Pets", "pets.tag", 3)});
    Dir.Write("msg.txt", "Hi\n");
  }

  // A seeded run with --pick and `args`, playing `script` on its terminal.
  RunResult RunPick(std::uint32_t seed, Script& script, std::vector<std::string> args = {}) {
    RunOptions options;
    options.ControllingTerminal = true;
    options.WhileRunning = Play;
    options.WhileRunningData = &script;
    // Standard input is not the terminal: what it holds is never read.
    options.Stdin = "q\n";
    args.insert(args.begin(), "--pick");
    RunResult run = RunSeeded(seed, args, options);
    EXPECT_TRUE(script.AllCame) << run.TerminalOut;
    EXPECT_TRUE(run.TerminalModesKept);
    return run;
  }
};

TEST_P(Pick, EnterTakesTheTaglineShownAndTheRunGoesOn) {
  for (std::uint32_t seed = 0; seed < 3; ++seed) {
    Generator generator{seed};
    std::size_t line = DrawnLine(generator);
    Script script{{{kKeys, "\r"}}};
    Dir.Write("msg.txt", "Hi\n");
    RunResult run = RunPick(seed, script, {"/CL2", "/O", "msg.txt"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(GetParam(), {kPets[line - 1]}));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.TerminalOut, Showing(line) + kErase);
    EXPECT_EQ(Dir.Read("msg.txt"), Cat("Hi\n", kPets[line - 1], "\n"));
  }
}

TEST_P(Pick, SpaceAndNDrawAgainWithTheSameOptions) {
  for (bool matching : {false, true}) {
    SCOPED_TRACE(matching ? "--match" : "plain");
    Generator generator{7};
    auto next = [&] { return matching ? MatchedLine(generator, {2, 3}) : DrawnLine(generator); };
    std::size_t first = next(), second = next(), third = next();
    Script script{{{kKeys, " "}, {kKeys, "n"}, {kKeys, "\r"}}};
    // With --fresh the cache, empty at first, gets the tagline taken alone.
    std::vector<std::string> args = {"/CL2", "/O", "msg.txt", "--fresh", "5"};
    if (matching) args.insert(args.end(), {"--match", "DOG"});
    Dir.Write("msg.txt", "Hi\n");
    std::remove(CachePath().c_str());
    RunResult run = RunPick(7, script, args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.TerminalOut, Showing(first) + DrawnAgain(second) + DrawnAgain(third) + kErase);
    EXPECT_EQ(Dir.Read("msg.txt"), Cat("Hi\n", kPets[third - 1], "\n"));
    EXPECT_EQ(ReadFileBytes(CachePath()), choice::CacheLine(kPets[third - 1]));
  }
}

TEST_P(Pick, SearchDrawsAmongTheTaglinesThatHoldItAndSpaceGoesOnThere) {
  // The text is edited on the key line: Backspace takes a UTF-8 character
  // back whole; a byte of a character not yet whole shows as code page 437.
  Generator generator{3};
  std::size_t first = DrawnLine(generator);
  std::size_t found = MatchedLine(generator, {2, 3});
  std::size_t again = MatchedLine(generator, {2, 3});
  Script script{{{kKeys, "/"},
                 {"/", "dox"},
                 {"/dox", "\x7f"},
                 {"/do", "g"},
                 {"/dog", "\r"},
                 {kKeys, " "},
                 {kKeys, "\r"}}};
  RunResult run = RunPick(3, script, {"/CL2", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.TerminalOut,
            Cat(Showing(first), kErase, "/", kErase, "/d", kErase, "/do", kErase, "/dox", kErase,
                "/do", kErase, "/dog", DrawnAgain(found), DrawnAgain(again), kErase));
  EXPECT_EQ(Dir.Read("msg.txt"), Cat("Hi\n", kPets[again - 1], "\n"));

  Generator cafe{4};
  std::size_t shown = DrawnLine(cafe);
  Script edit{{{kKeys, "/c"},
               {"/c", "af\xC3"},
               {"/caf\xE2\x94\x9C", "\xA9"},
               {"/caf\xC3\xA9", "\x7f"},
               {"/caf", "\r"},
               {kKeys, "\r"}}};
  RunResult edited = RunPick(4, edit, {"/CL2", "/O", "msg.txt"});
  EXPECT_EQ(edited.Status, 0);
  MatchedLine(cafe, {3});
  EXPECT_EQ(edited.TerminalOut,
            Cat(Showing(shown), kErase, "/", kErase, "/c", kErase, "/ca", kErase, "/caf", kErase,
                "/caf\xE2\x94\x9C", kErase, "/caf\xC3\xA9", kErase, "/caf", DrawnAgain(3), kErase));
}

TEST_P(Pick, ASearchThatFindsNothingOrIsLeftKeepsTheTaglineShown) {
  Generator generator{5};
  std::size_t first = DrawnLine(generator);
  Script script{{{kKeys, "/zebra\r"},
                 {"no tagline matches", ""},
                 {kKeys, "/ab"},
                 {"/ab", "\x1b"},
                 {kKeys, "\r"}}};
  RunResult run = RunPick(5, script, {"/CL2", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.TerminalOut,
            Cat(Showing(first), kErase, "/", kErase, "/z", kErase, "/ze", kErase, "/zeb", kErase,
                "/zebr", kErase, "/zebra", kErase, "no tagline matches \"zebra\"\r\n", kKeys,
                kErase, "/", kErase, "/a", kErase, "/ab", kErase, kKeys, kErase));
  EXPECT_EQ(Dir.Read("msg.txt"), Cat("Hi\n", kPets[first - 1], "\n"));
}

TEST_P(Pick, QOrEscapeTakesNoTagline) {
  // Nothing is appended or created, and nothing is recorded as recent.
  for (const char* key : {"q", "\x1b"}) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(key) + (quiet ? " quiet" : ""));
      Script script{{{kKeys, key}}};
      std::vector<std::string> args = {"/M", "/O", "new.txt", "--fresh", "3"};
      if (quiet) args.push_back("-q");
      RunResult run = RunPick(1, script, args);
      EXPECT_EQ(run.Status, 0);
      const std::string warning = "WARNING: no tagline chosen\n";
      EXPECT_EQ(run.Out, quiet ? "" : Banner() + warning);
      EXPECT_EQ(run.Err, quiet ? warning : "");
      EXPECT_TRUE(run.TerminalOut.ends_with(kKeys + kErase)) << run.TerminalOut;
      EXPECT_FALSE(Dir.Exists("new.txt"));
      EXPECT_FALSE(Dir.Exists("state"));
    }
  }
}

TEST_P(Pick, CtrlCIsTheBreak) {
  // Also where an ordinary run ignores the break (no /D): nothing is
  // written yet. QUIP writes ^C and ends with 255, QUIP2 is ended by it.
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "/D" : "");
    Script script{{{kKeys, "\x03"}}};
    std::vector<std::string> args = {"/O", "msg.txt"};
    if (debug) args.push_back("/D");
    RunResult run = RunPick(2, script, args);
    if (GetParam().IsDos) {
      EXPECT_EQ(run.Status, 255);
      EXPECT_TRUE(run.Out.ends_with("^C\n")) << run.Out;
    } else {
      EXPECT_EQ(run.Signal, SIGINT);
    }
    EXPECT_TRUE(run.TerminalOut.ends_with(kKeys + kErase)) << run.TerminalOut;
    EXPECT_EQ(Dir.Read("msg.txt"), "Hi\n");
  }
}

TEST_P(Pick, ASignalPutsTheTerminalsModesBackFirst) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    Script script{{{kKeys, "", signal}}};
    RunResult run = RunPick(2, script, {"/O", "msg.txt"});
    EXPECT_EQ(run.Signal, signal);
    EXPECT_EQ(Dir.Read("msg.txt"), "Hi\n");
  }
}

TEST_P(Pick, TheModesComeBackWhenTheRunFailsDuringThePick) {
  // The set's file is gone when another is asked for: the draw fails.
  struct RemoveThenSpace {
    std::string File;
    bool Came = false;
  } remove = {Dir.File("pets.tag")};
  RunOptions options;
  options.ControllingTerminal = true;
  options.WhileRunningData = &remove;
  options.WhileRunning = [](const RunningChild& child, void* data) {
    auto* step = static_cast<RemoveThenSpace*>(data);
    step->Came = WaitForTerminal(child, kKeys);
    std::remove(step->File.c_str());
    TypeOnTerminal(child, " ");
  };
  RunResult run = RunSeeded(2, {"--pick", "/O", "msg.txt"}, options);
  EXPECT_TRUE(remove.Came);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out,
            Screen(GetParam(), {MissingFileLine("pets.tag"),
                                ErrorLine("config does not have enough valid tagline filenames")}));
  EXPECT_TRUE(run.TerminalModesKept);
  EXPECT_EQ(Dir.Read("msg.txt"), "Hi\n");
}

TEST_P(Pick, WithoutATerminalThePickIsRefused) {
  RunOptions options;
  options.NoControllingTerminal = true;
  RunResult run = Run({"--pick", "/M", "/O", "new.txt"}, options);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine("--pick needs a terminal")}));
  EXPECT_FALSE(Dir.Exists("new.txt"));
}

TEST_P(Pick, ThePickGoesWithTheSwitches) {
  Dir.MakeDir("cfg");
  Dir.WriteConfig({EntryRecord("Pets", "pets.tag", 3)}, "cfg/other.cfg");
  Dir.Write("QUIP.CFG", "");
  Generator generator{6};
  std::size_t line = DrawnLine(generator);
  Script script{{{kKeys, "\r"}}};
  RunResult run = RunPick(6, script,
                          {"--quiet", "/AC", "cfg/other.cfg", "/M", "/P", "/CL1", "/O", "new.txt",
                           "/D", "--fresh", "2", "--set", "PETS"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, Cat("DEBUG: Using config file cfg/other.cfg\nDEBUG: pets.tag contains 3 "
                         "taglines\n",
                         kPets[line - 1],
                         "\nDEBUG: Creating \"new.txt\"\nAdding tagline to "
                         "\"new.txt\" ...\n"));
  EXPECT_EQ(Dir.Read("new.txt"), Cat(GetParam().Credit, "\n... ", kPets[line - 1], "\n"));
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), choice::CacheLine(kPets[line - 1]));
}

INSTANTIATE_TEST_SUITE_P(Both, Pick, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
