// --list: every tagline of the chosen sets that passes --match and
// --max-length, as "<Name>:<line>:<tagline>" with the line numbers a draw
// counts, on a pipe as bytes and on a terminal as the console shows text;
// its statuses, and what it leaves alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "e2e/choice_fixture.h"
#include "support/line_model.h"

namespace {

class List : public choice::ChoiceTest {};

// Every non-empty line of the data as a listing shows it, by the model of
// the line rules, with those the filter keeps.
template <class Keep>
std::string ListingOf(std::string_view name, std::string_view data, Keep keep) {
  std::string listing;
  std::vector<std::string> lines = model::SplitLines(data);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string tagline = lines[i].substr(0, 160);
    if (tagline.empty() || !keep(tagline)) continue;
    listing += Cat(name, ":", std::to_string(i + 1), ":", tagline, "\n");
  }
  return listing;
}

// A file with every kind of line end, empty lines among them, lines longer
// than the buffer the file is read with, a CR LF split where the first
// reads of 4 KiB and the reads of 128 KiB after 64 KiB end, a byte-order
// mark before the first line, and a Ctrl-Z before a last few lines that are
// no data.
std::string AwkwardFile() {
  std::mt19937 random(21);
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n\n"};
  std::string data = "\xEF\xBB\xBF";
  auto fillTo = [&](std::size_t size) {
    while (data.size() + 300 < size) {
      std::size_t length = random() % 120;
      for (std::size_t i = 0; i < length; ++i) data += static_cast<char>('a' + random() % 26);
      data += ends[random() % 5];
    }
  };
  for (std::size_t boundary : {std::size_t{4096}, std::size_t{65536 + 131072}}) {
    fillTo(boundary);
    data.append(boundary - 1 - data.size(), 'k');
    data += "\r\n";  // the CR the last byte of one read, the LF the first of the next
  }
  fillTo(300000);
  data += std::string(140000, 'L') + "\r\n" + std::string(200, 'M') + "\n";
  fillTo(500000);
  data +=
      "last line\x1A"
      "after the mark\r\n";
  return data;
}

TEST_P(List, ListsEveryTaglineWithTheLineNumberADrawCounts) {
  const std::string awkward = AwkwardFile();
  Dir.Write("awkward.tag", awkward);
  Dir.Write("short.tag", "one\ntwo\r\n\r\nfour");
  // Quantities play no part; the sets in table order, each file whole.
  Dir.WriteConfig({EntryRecord("Short", "short.tag", 1), EntryRecord("Odd", "awkward.tag", 3),
                   EntryRecord("Missing", "gone.tag", 9)});
  auto all = [](const std::string&) { return true; };
  RunResult run = Run({"--quiet", "--list"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "Short:1:one\nShort:2:two\nShort:4:four\n" + ListingOf("Odd", awkward, all));
  // The set whose file is missing is named, on standard error in a quiet run.
  EXPECT_EQ(run.Err, MissingFileLine("gone.tag") + "\n");

  // --match and --max-length keep what they pass, --set what it names.
  RunResult matched = Run(
      {"--quiet", "--list", "--match", "Q", "--max-length", "60", "--set", "odd", "--match", "x"});
  EXPECT_EQ(matched.Status, 0);
  EXPECT_EQ(matched.Out, ListingOf("Odd", awkward, [](const std::string& t) {
              return t.size() <= 60 && t.find('q') != std::string::npos &&
                     t.find('x') != std::string::npos;
            }));
}

TEST_P(List, MaxLengthCountsTheCharactersOfTheTaglineAfterItsCut) {
  // A UTF-8 character counts one, every other byte one; the tagline is
  // what a draw keeps of the line, its 160 bytes cut before a character
  // that would not fit whole.
  const std::string e = "\xC3\xA9";  // é
  std::string eights;
  for (int i = 0; i < 8; ++i) eights += e;
  const std::vector<std::string> lines = {
      "ten chars!",
      eights,                     // 8 characters in 16 bytes
      std::string(200, 'x'),      // 160 after the cut
      std::string(9, '\x82'),     // code page 437: 9
      "ab\xC3",                   // a lead byte alone at the end: 3
      std::string(159, 'y') + e,  // cut before the é: 159
  };
  Dir.Write("lengths.tag", TextLines(lines));
  Dir.WriteConfig({EntryRecord("Lengths", "lengths.tag", 6)});
  auto listing = [&](std::initializer_list<int> numbers) {
    std::string out;
    for (int n : numbers) {
      std::string tagline = lines[static_cast<std::size_t>(n - 1)];
      if (n == 3) tagline.resize(160);
      if (n == 6) tagline.resize(159);
      out += Cat("Lengths:", std::to_string(n), ":", tagline, "\n");
    }
    return out;
  };
  struct Case {
    const char* MaxLength;
    std::string Out;
  } cases[] = {{"9", listing({2, 4, 5})},
               {"10", listing({1, 2, 4, 5})},
               {"159", listing({1, 2, 4, 5, 6})},
               {"160", listing({1, 2, 3, 4, 5, 6})},
               {"2", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MaxLength);
    RunResult run = Run({"-q", "--list", "--max-length", c.MaxLength});
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Status, c.Out.empty() ? 1 : 0);
  }
}

TEST_P(List, NothingToListEndsWithStatus1) {
  Dir.Write("tags.txt", "Alpha\r\nBeta\r\n");
  Dir.WriteConfig({EntryRecord("Tags", "tags.txt", 2), EntryRecord("Gone", "gone.tag", 1)});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list", "--match", "gamma"}, {"--list", "--set", "gone"}}) {
    RunResult run = Run(args);
    EXPECT_EQ(run.Status, 1);
    // Only the missing set is named.
    EXPECT_EQ(run.Out, Screen(GetParam(), {MissingFileLine("gone.tag")}));
    EXPECT_EQ(run.Err, "");
  }
  // An unknown set is still refused.
  RunResult unknown = Run({"--list", "--set", "nope"});
  EXPECT_EQ(unknown.Status, 255);
  EXPECT_EQ(unknown.Out, Screen(GetParam(), {ErrorLine("no set named \"nope\" in the config")}));
}

TEST_P(List, ListsInsteadOfDrawingWhateverElseIsAsked) {
  // No message is written or created, no tagline shown, no recent one
  // recorded, no pick asked for; the banner and debug lines come first.
  Dir.Write("tags.txt", "Alpha\r\nBeta\r\n");
  Dir.WriteConfig({EntryRecord("Tags", "tags.txt", 2)});
  Dir.Write("msg.txt", "Hello\n");
  // A message that holds a tagline already is no reason not to list.
  Dir.Write("tagged.txt", Cat("Hi\n", GetParam().Credit, "\n"));
  for (const char* message : {"msg.txt", "new.txt", "tagged.txt"}) {
    RunResult run = Run(
        {"/D", "/M", "/P", "/CL1", "/O", message, "--fresh", "5", "--pick", "--fair", "--list"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              Screen(GetParam(), {"DEBUG: Using config file " + Dir.ConfigFoundHere(GetParam()),
                                  "Tags:1:Alpha", "Tags:2:Beta"}));
  }
  EXPECT_EQ(Dir.Read("msg.txt"), "Hello\n");
  EXPECT_EQ(Dir.Read("tagged.txt"), Cat("Hi\n", GetParam().Credit, "\n"));
  EXPECT_FALSE(Dir.Exists("new.txt"));
  EXPECT_FALSE(Dir.Exists("state"));
}

TEST_P(List, OnATerminalTheTextIsShownAsTheConsoleShowsIt) {
  // Control bytes become their code page 437 characters, code page 437
  // text its Unicode characters, and each piece is decided on its own; on
  // a pipe the same lines are their bytes.
  Dir.Write("tags.txt", "Bell\x07 and \x1b[31mred\r\nCaf\xC3\xA9\r\n\x82t\x82\r\n");
  Dir.WriteConfig({EntryRecord("Esc\x1b", "tags.txt", 3)});
  RunOptions terminal;
  terminal.Terminal = true;
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "banner");
    std::vector<std::string> args = {"--list"};
    if (quiet) args.push_back("--quiet");
    RunResult shown = Run(args, terminal);
    EXPECT_EQ(shown.Status, 0);
    const std::string lines =
        "\x1b[0;36mEsc\xE2\x86\x90:1:Bell\xE2\x80\xA2 and \xE2\x86\x90[31mred\r\n"
        "Esc\xE2\x86\x90:2:Caf\xC3\xA9\r\n"
        "Esc\xE2\x86\x90:3:\xC3\xA9t\xC3\xA9\r\n\x1b[0m";
    const std::string banner = Cat("\x1b[0;94m", GetParam().Banner, "\r\n");
    EXPECT_EQ(shown.Out, quiet ? lines : banner + lines);

    RunResult piped = Run(args);
    EXPECT_EQ(piped.Out, Cat(quiet ? "" : Banner(),
                             "Esc\x1b:1:Bell\x07 and \x1b[31mred\nEsc\x1b:2:Caf\xC3\xA9\n"
                             "Esc\x1b:3:\x82t\x82\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Both, List, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
