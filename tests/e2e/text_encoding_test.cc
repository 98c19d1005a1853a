// Text written by editors of other systems: a UTF-8 byte-order mark at the
// start of a text configuration or a tagline file, and a UTF-8 tagline
// longer than the 160 bytes a tagline keeps.
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

class TextEncoding : public CommandTest {
 protected:
  // Draws from `tagline`'s file with quantity 1 into a message; returns the
  // line the message got.
  std::string AppendedTagline(const std::string& taglineFile, std::vector<std::string> switches) {
    Dir.Write("tags.txt", taglineFile);
    Dir.WriteConfig({EntryRecord("Tags", "tags.txt", 1)});
    Dir.Write("msg.txt", "Hello\r\n");
    switches.insert(switches.end(), {"/CL2", "/O", "msg.txt"});
    RunResult run = Run(switches);
    EXPECT_EQ(run.Status, 0) << run.Out;
    std::string message = Dir.Read("msg.txt");
    if (!message.starts_with("Hello\r\n") || !message.ends_with("\r\n"))
      return Cat("<", message, ">");
    return message.substr(7, message.size() - 9);
  }
};

TEST_P(TextEncoding, ByteOrderMarkStartingATextConfigIsPassedOver) {
  // Left in place, the mark would make the comment line a set's name.
  Dir.Write("tags.txt", NumberedLines(4));
  for (std::string_view lineEnd : {"\r\n", "\n"}) {
    Dir.Write("in.txt",
              kMark + TextLines({"; my tagline sets", "", "Kitchen", "tags.txt", "0"}, lineEnd));
    RunResult run = Run({"/C", "in.txt", "out.cfg"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              Screen(GetParam(), {CompilingLine("in.txt", "out.cfg"), WritingLine(1, "out.cfg")}));
    EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("Kitchen", "tags.txt", 4));
  }
  // Only at the first byte: a mark on a later line is text of that line.
  Dir.Write("in.txt", TextLines({"; sets", kMark + "Kitchen", "tags.txt", "0"}));
  RunResult run = Run({"/C", "in.txt", "out.cfg"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord(kMark + "Kitchen", "tags.txt", 4));
}

TEST_P(TextEncoding, ByteOrderMarkStartingATaglineFileIsNoPartOfLineOne) {
  // Counting and drawing agree: line 1 is the line after the mark.
  struct Case {
    std::string File;
    std::int32_t Lines;
  };
  const Case cases[] = {
      {kMark + TextLines({"First", "Second", "Third"}), 3},
      {kMark, 0},
      {kMark + "\r\n", 1},
      {kMark + kMark + "x", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.File));
    Dir.Write("tags.txt", c.File);
    Dir.Write("in.txt", TextLines({"Tags", "tags.txt", "0"}));
    EXPECT_EQ(Run({"/C", "in.txt", "QUIP.CFG"}).Status, 0);
    EXPECT_EQ(Dir.Read("QUIP.CFG"), EntryRecord("Tags", "tags.txt", c.Lines));
    Dir.WriteConfig({EntryRecord("Tags", "tags.txt", 99)});
    EXPECT_EQ(Run({"/U", "QUIP.CFG"}).Status, 0);
    EXPECT_EQ(Dir.Read("QUIP.CFG"), EntryRecord("Tags", "tags.txt", c.Lines));
  }
  EXPECT_EQ(AppendedTagline(kMark + TextLines({"First", "Second"}), {}), "First");
  EXPECT_EQ(AppendedTagline(kMark + TextLines({"First", "Second"}), {"/P"}), "... First");
  // A second mark is text of line 1; an empty line 1 after the mark is drawn
  // again, so only line 2 can come up.
  EXPECT_EQ(AppendedTagline(kMark + kMark + "x\r\n", {}), kMark + "x");
  Dir.Write("tags.txt", kMark + TextLines({"", "Second"}));
  Dir.WriteConfig({EntryRecord("Tags", "tags.txt", 2)});
  RunResult run = Run({});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Second"}));
}

TEST_P(TextEncoding, LongUtf8TaglineEndsWithAWholeCharacter) {
  const std::string e = "\xC3\xA9";             // é, two bytes
  const std::string euro = "\xE2\x82\xAC";      // €, three bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // 𝄞, four bytes
  auto repeat = [](const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  struct Case {
    std::string Line;
    std::vector<std::string> Switches;
    std::string Kept;
  };
  const Case cases[] = {
      // 201 bytes: the 80th é would take bytes 159 and 160.
      {Cat("x", repeat(e, 100)), {}, Cat("x", repeat(e, 79))},
      {repeat(euro, 67), {}, repeat(euro, 53)},
      {Cat("ab", repeat(clef, 50)), {}, Cat("ab", repeat(clef, 39))},
      // Exactly 160 bytes of whole characters stay whole.
      {Cat(repeat(e, 80), "tail"), {}, repeat(e, 80)},
      // "... " in front moves the limit back into a character.
      {Cat("x", repeat(e, 100)), {"/P"}, Cat("... x", repeat(e, 77))},
      {repeat(e, 80), {"/P"}, Cat("... ", repeat(e, 78))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Cat(testing::PrintToString(c.Line), " ", testing::PrintToString(c.Switches)));
    std::string kept = AppendedTagline(Cat(c.Line, "\r\n"), c.Switches);
    EXPECT_EQ(kept, c.Kept);
    EXPECT_LE(kept.size(), 160u);
  }
}

TEST_P(TextEncoding, CodePage437TaglineIsCutAtTheByte) {
  // "é" in code page 437 is 0x82, no UTF-8; the cut keeps byte 160, a 0xC3
  // (├), as before.
  const std::string line = Cat("\x82", std::string(158, 'a'), "\xC3\xC4", std::string(40, 'b'));
  EXPECT_EQ(AppendedTagline(Cat(line, "\r\n"), {}), line.substr(0, 160));
  EXPECT_EQ(AppendedTagline(Cat(line, "\r\n"), {"/P"}), Cat("... ", line.substr(0, 156)));
}

INSTANTIATE_TEST_SUITE_P(Both, TextEncoding, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
