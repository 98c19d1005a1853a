// The tagline goes into the message in the message's character set: code
// page 437 (a board's reply) or UTF-8 (a Linux editor's), as its last bytes
// show or --charset says; the credit line, "... " and the line ends as
// ever.
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

// "Café €" in UTF-8; in code page 437 the é is 0x82 and the euro sign,
// which code page 437 lacks, a "?".
const std::string kUtf8Tagline = "Caf\xC3\xA9 \xE2\x82\xAC";
const std::string kUtf8InCp437 = "Caf\x82 ?";
// "Naïve é" in code page 437, and in UTF-8.
const std::string kCp437Tagline = "Na\x8Bve \x82";
const std::string kCp437InUtf8 = "Na\xC3\xAFve \xC3\xA9";
// "Grüße" as the message's first line.
const std::string kCp437Message =
    "Gr\x81\xE1"
    "e\r\n";
const std::string kUtf8Message =
    "Gr\xC3\xBC\xC3\x9F"
    "e\r\n";
const std::string kAsciiMessage = "Hello\r\n";

class Charsets : public CommandTest {
 protected:
  // Draws the only line of a set whose file holds `tagline` into
  // msg.txt, which holds `message` (none: it does not exist); returns
  // the run.
  RunResult Draw(const std::string& tagline, const std::optional<std::string>& message,
                 std::vector<std::string> switches) {
    Dir.OneSet(tagline + "\r\n", 1);
    unlink(Dir.File("msg.txt").c_str());
    if (message) Dir.Write("msg.txt", *message);
    switches.insert(switches.end(), {"/O", "msg.txt"});
    return Run(switches);
  }

  // The tagline shown by the draw, as the console shows its bytes.
  std::string Shown(const std::string& tagline) const {
    return tagline == kCp437Tagline ? kCp437InUtf8 : tagline;
  }
};

TEST_P(Charsets, TheTaglineIsWrittenInTheMessagesCharacterSet) {
  const std::string credit = GetParam().Credit;
  struct Case {
    const char* What;
    std::string Tagline;
    std::optional<std::string> Message;
    std::vector<std::string> Switches;
    std::string Appended;
  } cases[] = {
      {"UTF-8 into code page 437",
       kUtf8Tagline,
       kCp437Message,
       {},
       TextLines({kUtf8InCp437, credit})},
      {"code page 437 into UTF-8",
       kCp437Tagline,
       kUtf8Message,
       {},
       TextLines({kCp437InUtf8, credit})},
      {"code page 437 into code page 437",
       kCp437Tagline,
       kCp437Message,
       {},
       TextLines({kCp437Tagline, credit})},
      {"UTF-8 into UTF-8", kUtf8Tagline, kUtf8Message, {}, TextLines({kUtf8Tagline, credit})},
      {"UTF-8 into ASCII", kUtf8Tagline, kAsciiMessage, {}, TextLines({kUtf8Tagline, credit})},
      {"code page 437 into a new message",
       kCp437Tagline,
       std::nullopt,
       {"/M"},
       TextLines({kCp437Tagline, credit}, "\n")},
      // "... " and the credit line are ASCII, in every credit mode.
      {"with periods",
       kUtf8Tagline,
       kCp437Message,
       {"/P"},
       TextLines({"... " + kUtf8InCp437, credit})},
      {"credit line first",
       kCp437Tagline,
       kUtf8Message,
       {"/CL1", "/P"},
       TextLines({credit, "... " + kCp437InUtf8})},
      {"no credit line", kUtf8Tagline, kCp437Message, {"/CL2"}, TextLines({kUtf8InCp437})},
      // What --charset says is what the message is.
      {"ASCII said to be code page 437",
       kUtf8Tagline,
       kAsciiMessage,
       {"--charset", "cp437"},
       TextLines({kUtf8InCp437, credit})},
      {"a new message said to be UTF-8",
       kCp437Tagline,
       std::nullopt,
       {"--charset", "utf-8", "/M"},
       TextLines({kCp437InUtf8, credit}, "\n")},
      {"UTF-8 said to be code page 437",
       kUtf8Tagline,
       kUtf8Message,
       {"--charset", "cp437"},
       TextLines({kUtf8InCp437, credit})},
      {"kept as it is",
       kUtf8Tagline,
       kCp437Message,
       {"--charset", "keep"},
       TextLines({kUtf8Tagline, credit})},
      {"the later --charset",
       kUtf8Tagline,
       kAsciiMessage,
       {"--charset", "cp437", "--charset", "keep"},
       TextLines({kUtf8Tagline, credit})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    RunResult run = Draw(c.Tagline, c.Message, c.Switches);
    EXPECT_EQ(run.Status, 0) << run.Out;
    // The console shows the tagline as it was drawn.
    EXPECT_EQ(run.Out, Screen(GetParam(), {Shown(c.Tagline)}));
    EXPECT_EQ(Dir.Read("msg.txt"), c.Message.value_or("") + c.Appended);
  }
}

TEST_P(Charsets, TheMessagesEndIsJudgedAsTheLinesGoThere) {
  const std::string credit = GetParam().Credit;
  // The bytes before an end-of-file mark; the mark gives way to the lines.
  RunResult marked = Draw(kUtf8Tagline, kCp437Message + "\x1a", {"/CL2"});
  EXPECT_EQ(marked.Status, 0);
  EXPECT_EQ(Dir.Read("msg.txt"), kCp437Message + kUtf8InCp437 + "\r\n");
  // Only the last 64 KiB before that: an old code page 437 line further
  // back is not looked at, and the window may begin inside a character.
  const std::string longUtf8 = kCp437Message + "x" + std::string(70000 / 3, 'a') + "\xE2\x82\xAC" +
                               std::string(65536 - 4, 'b') + "\xC3\xA9\n";
  RunResult windowed = Draw(kCp437Tagline, longUtf8, {"/CL2"});
  EXPECT_EQ(windowed.Status, 0);
  EXPECT_EQ(Dir.Read("msg.txt"), longUtf8 + kCp437InUtf8 + "\n");
  // Its own line ends, LF here, and a second run tags it no more.
  RunResult lf = Draw(kUtf8Tagline,
                      "Gr\x81\xE1"
                      "e\n",
                      {});
  EXPECT_EQ(lf.Status, 0);
  const std::string tagged =
      "Gr\x81\xE1"
      "e\n" +
      TextLines({kUtf8InCp437, credit}, "\n");
  EXPECT_EQ(Dir.Read("msg.txt"), tagged);
  RunResult again = Run({"/O", "msg.txt"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(Dir.Read("msg.txt"), tagged);
}

TEST_P(Charsets, AMessageThatIsNoFileIsNotJudged) {
  // Standard output, a pipe here: the bytes as they are, unless --charset
  // names the character set.
  Dir.OneSet(kUtf8Tagline + "\r\n", 1);
  RunResult piped = Run({"-q", "/M", "/CL2", "/O", ""});
  EXPECT_EQ(piped.Status, 0);
  EXPECT_EQ(piped.Out, kUtf8Tagline + "\n");
  RunResult named = Run({"-q", "--charset", "cp437", "/M", "/CL2", "/O", ""});
  EXPECT_EQ(named.Status, 0);
  EXPECT_EQ(named.Out, kUtf8InCp437 + "\n");
}

TEST_P(Charsets, TheCutAt160BytesComesBeforeTheTaglineIsMadeUtf8) {
  // 200 code page 437 é's keep 160 bytes, then take two bytes each.
  const std::string cp437(200, '\x82');
  std::string utf8;
  for (int i = 0; i < 160; ++i) utf8 += "\xC3\xA9";
  RunResult run = Draw(cp437, kUtf8Message, {"/CL2"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Dir.Read("msg.txt"), kUtf8Message + utf8 + "\r\n");
  RunResult periods = Draw(cp437, kUtf8Message, {"/CL2", "/P"});
  EXPECT_EQ(periods.Status, 0);
  EXPECT_EQ(Dir.Read("msg.txt"), kUtf8Message + "... " + utf8.substr(0, 2 * 156) + "\r\n");
}

TEST_P(Charsets, AnyOtherValueIsRefused) {
  Dir.OneSet("Only line\r\n", 1);
  Dir.Write("msg.txt", kCp437Message);
  struct Case {
    std::vector<std::string> Args;
    std::string Value;
  } cases[] = {
      {{"--charset", "latin1", "/O", "msg.txt"}, "latin1"},
      {{"--charset", "UTF-8", "/O", "msg.txt"}, "UTF-8"},
      {{"--charset", "utf8", "/O", "msg.txt"}, "utf8"},
      {{"--charset", "", "/O", "msg.txt"}, ""},
      {{"/O", "msg.txt", "--charset"}, ""},
      // The value is only a value: not a switch, nor --quiet.
      {{"--charset", "--quiet", "/O", "msg.txt"}, "--quiet"},
      {{"--charset", "/D", "/O", "msg.txt"}, "/D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(Cat("unknown character set \"", c.Value,
                                                         "\" (use cp437, utf-8 or keep)"))}));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Dir.Read("msg.txt"), kCp437Message);
  }
  // As the value of another option, --charset is only that value.
  RunResult named = Run({"/O", "--charset", "/M", "/CL2"});
  EXPECT_EQ(named.Status, 0);
  EXPECT_EQ(Dir.Read("--charset"), "Only line\n");
}

INSTANTIATE_TEST_SUITE_P(Both, Charsets, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
