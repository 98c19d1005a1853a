// --collect from QWK packets, whose lines end with the byte 0xE3, and into
// tagline files of either character set: taglines come home in the file's
// character set, and one already there in that form is not added again.
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

constexpr char kLineEnd = '\xE3';

// A message of a packet: its 128-byte header, then its text in blocks of
// 128, each line ended with 0xE3 and the last block padded with blanks.
// The binary fields after the active flag take the conference and the
// message's place; 10, 13 and 26 put an LF, a CR and a Ctrl-Z there.
std::string PacketMessage(int number, const std::vector<std::string>& lines,
                          unsigned conference = 10, unsigned place = 13) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  text.append((128 - text.size() % 128) % 128, ' ');
  auto field = [](std::string value, std::size_t width) {
    value.resize(width, ' ');
    return value;
  };
  std::string header = " " + field(std::to_string(number), 7) + "12-31-26" + "23:59" +
                       field("ALL", 25) + field("A. SYSOP", 25) + field("... not a tagline", 25) +
                       field("", 12) + field("", 8) +
                       field(std::to_string(1 + text.size() / 128), 6) + '\xE1';
  for (unsigned value : {conference, place}) {
    header += static_cast<char>(value & 0xFF);
    header += static_cast<char>(value >> 8);
  }
  header += ' ';
  EXPECT_EQ(header.size(), 128u);
  return header + text;
}

// The packet's own header block, then its messages.
std::string Packet(const std::vector<std::string>& messages) {
  std::string packet = "Produced by Quipsmith's test";
  packet.resize(128, ' ');
  for (const std::string& message : messages) packet += message;
  return packet;
}

// Three messages of several blocks: taglines on a message's first line,
// after a long line, quoted, and one in code page 437 ("Café" with 0x82).
std::string TestPacket() {
  return Packet({PacketMessage(1, {"... Opening line tag", "Hello all,", std::string(200, 'x'), "",
                                   "... Caf\x82 au lait", "--- Reader 1.0"}),
                 PacketMessage(2, {"Quoted:", " AB> ... Quoted tag", "... Third tag"}, 26, 266),
                 PacketMessage(3, {std::string(300, 'y'), "... Last tag"}, 227, 3)});
}

const std::vector<std::string> kPacketTaglines = {"Opening line tag", "Caf\xC3\xA9 au lait",
                                                  "Quoted tag", "Third tag", "Last tag"};

std::string Added(std::string_view tagline) { return Cat("Added: ", tagline); }

std::string Summary(std::size_t added, std::string_view file, std::size_t present) {
  return Cat(std::to_string(added), " taglines added to \"", file, "\", ", std::to_string(present),
             " already there", added > 0 ? ", run /U to count them" : "");
}

class Packets : public CommandTest {
 protected:
  // The screen of a collect that added `added` and found `present`.
  std::string Report(const std::vector<std::string>& added, std::size_t present,
                     std::string_view file = "kept.tag") const {
    std::vector<std::string> lines;
    for (const std::string& tagline : added) lines.push_back(Added(tagline));
    lines.push_back(Summary(added.size(), file, present));
    return Screen(GetParam(), lines);
  }
};

TEST_P(Packets, APacketsTaglinesComeHomeInANewUtf8File) {
  Dir.Write("MESSAGES.DAT", TestPacket());
  RunResult run = Run({"--collect", "kept.tag", "MESSAGES.DAT"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Report(kPacketTaglines, 0));
  EXPECT_EQ(Dir.Read("kept.tag"), TextLines(kPacketTaglines, "\n"));
  // A second collect finds them all there.
  RunResult again = Run({"--collect", "kept.tag", "MESSAGES.DAT"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out, Report({}, kPacketTaglines.size()));
  EXPECT_EQ(Dir.Read("kept.tag"), TextLines(kPacketTaglines, "\n"));
  // From standard input, a pipe: the same.
  RunOptions piped;
  piped.Stdin = TestPacket();
  RunResult fromPipe = Run({"--collect", "piped.tag"}, piped);
  EXPECT_EQ(fromPipe.Status, 0);
  EXPECT_EQ(fromPipe.Out, Report(kPacketTaglines, 0, "piped.tag"));
  EXPECT_EQ(Dir.Read("piped.tag"), TextLines(kPacketTaglines, "\n"));
}

TEST_P(Packets, AnExistingUtf8FileGetsWhatItLacks) {
  // It holds the code page 437 tagline in UTF-8 already, with CR LF.
  const std::string before = TextLines({"Old one", "Caf\xC3\xA9 au lait", "Third tag  "});
  Dir.Write("kept.tag", before);
  Dir.Write("MESSAGES.DAT", TestPacket());
  RunResult run = Run({"--collect", "kept.tag", "MESSAGES.DAT"});
  EXPECT_EQ(run.Status, 0);
  const std::vector<std::string> added = {"Opening line tag", "Quoted tag", "Last tag"};
  EXPECT_EQ(run.Out, Report(added, 2));
  EXPECT_EQ(Dir.Read("kept.tag"), before + TextLines(added));
}

TEST_P(Packets, ACodePage437FileGetsCodePage437) {
  // "Grüße" makes the file code page 437; a UTF-8 tagline comes in as its
  // code page 437 bytes, and is found there so the next time.
  const std::string before =
      "Gr\x81\xE1"
      "e\r\n";
  Dir.Write("kept.tag", before);
  Dir.Write("utf8.msg", TextLines({"... Na\xC3\xAFve \xE2\x82\xAC", "... Caf\xC3\xA9"}, "\n"));
  Dir.Write("MESSAGES.DAT", TestPacket());
  RunResult run = Run({"--collect", "kept.tag", "utf8.msg", "MESSAGES.DAT"});
  EXPECT_EQ(run.Status, 0);
  const std::vector<std::string> added = {"Na\x8Bve ?",      "Caf\x82",    "Opening line tag",
                                          "Caf\x82 au lait", "Quoted tag", "Third tag",
                                          "Last tag"};
  std::vector<std::string> shown = {"Na\xC3\xAFve ?", "Caf\xC3\xA9"};
  shown.insert(shown.end(), kPacketTaglines.begin(), kPacketTaglines.end());
  EXPECT_EQ(run.Out, Report(shown, 0));
  EXPECT_EQ(Dir.Read("kept.tag"), before + TextLines(added));
  RunResult again = Run({"--collect", "kept.tag", "MESSAGES.DAT", "utf8.msg"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out, Report({}, added.size()));
}

TEST_P(Packets, CharsetSaysWhatTheFileIs) {
  Dir.Write("utf8.msg", "... Caf\xC3\xA9\r\n");
  Dir.Write("cp437.msg", "... Na\x8Bve\r\n");
  struct Case {
    const char* What;
    std::string Charset;
    std::string Written;
  } cases[] = {
      {"a new file taken as code page 437", "cp437", TextLines({"Caf\x82", "Na\x8Bve"}, "\n")},
      {"a new file taken as UTF-8", "utf-8", TextLines({"Caf\xC3\xA9", "Na\xC3\xAFve"}, "\n")},
      {"bytes kept as they are", "keep", TextLines({"Caf\xC3\xA9", "Na\x8Bve"}, "\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    unlink(Dir.File("kept.tag").c_str());
    RunResult run = Run({"--charset", c.Charset, "--collect", "kept.tag", "utf8.msg", "cp437.msg"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(Dir.Read("kept.tag"), c.Written);
  }
  // After --collect it is a message's name.
  RunResult late = Run({"--collect", "kept.tag", "--charset"});
  EXPECT_EQ(late.Status, 255);
  EXPECT_EQ(late.Out, Screen(GetParam(), {ErrorLine("can not find message file \"--charset\"")}));
}

TEST_P(Packets, MessagesOfOtherShapes) {
  // One message cut from a packet, its header block first; a text whose
  // lines end with 0xE3 alone; a message of one line with no line end, and
  // one of UTF-8, whose 0xE3 bytes begin its characters ("konnichiwa").
  const std::string konnichiwa = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF";
  Dir.Write("one.msg", PacketMessage(7, {"... Cut from a packet", "text"}));
  Dir.Write("plain.txt", Cat("Hi", std::string(1, kLineEnd), "... Plain 0xE3 line",
                             std::string(1, kLineEnd), "bye"));
  Dir.Write("single.txt", "... Only line, no end");
  Dir.Write("utf8.txt", "... " + konnichiwa);
  RunResult run = Run({"--collect", "kept.tag", "one.msg", "plain.txt", "single.txt", "utf8.txt"});
  EXPECT_EQ(run.Status, 0);
  const std::vector<std::string> added = {"Cut from a packet", "Plain 0xE3 line",
                                          "Only line, no end", konnichiwa};
  EXPECT_EQ(run.Out, Report(added, 0));
  EXPECT_EQ(Dir.Read("kept.tag"), TextLines(added, "\n"));
  // A packet whose structure breaks off is text from there on: the
  // message after a block that is no header still gives its tagline.
  std::string broken = Packet({PacketMessage(1, {"... Before the break"})});
  broken += std::string(127, 'z') + kLineEnd + "... After the break" + kLineEnd;
  Dir.Write("broken.dat", broken);
  RunResult rest = Run({"--collect", "rest.tag", "broken.dat"});
  EXPECT_EQ(rest.Status, 0);
  EXPECT_EQ(Dir.Read("rest.tag"), TextLines({"Before the break", "After the break"}, "\n"));
}

TEST_P(Packets, AMessageOfNoLineEndsIsNamed) {
  Dir.Write("blob.bin", std::string(1000, 'b') + "... not found here");
  Dir.Write("empty.msg", "");
  Dir.Write("good.msg", "... Good one\n");
  RunResult run = Run({"--collect", "kept.tag", "blob.bin", "empty.msg", "good.msg"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Cat(Report({"Good one"}, 0),
                         "WARNING: \"blob.bin\" holds no line ends; nothing was read from it\n"));
  // Standard input is named "", and in a quiet run the warning goes to
  // standard error.
  RunOptions options;
  options.Stdin = "no line end at all";
  RunResult quiet = Run({"-q", "--collect", "kept.tag"}, options);
  EXPECT_EQ(quiet.Status, 0);
  EXPECT_EQ(quiet.Out, "");
  EXPECT_EQ(quiet.Err, "WARNING: \"\" holds no line ends; nothing was read from it\n");
  EXPECT_EQ(Dir.Read("kept.tag"), "Good one\n");
}

INSTANTIATE_TEST_SUITE_P(Both, Packets, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
