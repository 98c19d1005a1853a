// The scan of 0xE3 lines: the same taglines however the bytes arrive (a
// pipe hands them over in pieces), headers found by the block structure
// whatever bytes their binary fields hold.
#include "collect/packet_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A message header of `blocks` blocks whose binary fields hold `binary`.
std::string Header(int blocks, const std::string& binary, char active = '\xE1') {
  std::string header(128, ' ');
  header.replace(8, 13, "12-31-2623:59");
  std::string count = std::to_string(blocks);
  count.resize(6, ' ');
  header.replace(116, 6, count);
  header[122] = active;
  header.replace(123, binary.size(), binary);
  return header;
}

// Text in whole blocks, the last padded with blanks.
std::string Blocks(const std::string& text) {
  std::string blocks = text;
  blocks.resize((text.size() + 127) / 128 * 128, ' ');
  return blocks;
}

std::vector<std::string> TaglinesFedIn(const std::string& bytes, std::size_t piece) {
  PacketScan scan;
  StartPacketScan(scan, std::string_view(bytes).substr(0, kPacketStart));
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    FeedPacketScan(scan, std::string_view(bytes).substr(at, piece));
  EndPacketScan(scan);
  return scan.Taglines;
}

TEST(PacketScan, TheSameTaglinesInPiecesOfAnySize) {
  // The binary fields of the headers hold an LF, a CR, a Ctrl-Z and 0xE3.
  const std::string packet =
      Blocks("Packet header") + Header(3, "\x0A\x0D\x1A\xE3") +
      Blocks("... First\xE3Text\xE3" + std::string(150, 'x') + "\xE3... Second\xE3") +
      Header(2, std::string("\x1A\x00\x0D\x00", 4)) + Blocks(" AB> ... Third\xE3") +
      // Where a header should be, a block that is none: text from here on.
      Blocks("lost\xE3... Fourth") + "\xE3... Fifth";
  const std::vector<std::string> expected = {"First", "Second", "Third", "Fourth", "Fifth"};
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{128}, packet.size()})
    EXPECT_EQ(TaglinesFedIn(packet, piece), expected) << piece;
}

TEST(PacketScan, TheBlockStructureIsTold) {
  const std::string message = Header(2, std::string("\x0A\x00", 2)) + Blocks("... Cut\xE3");
  struct Case {
    const char* What;
    std::string Start;
    bool Packet;
  } cases[] = {
      {"a message first", message, true},
      {"the packet's header, then a message", Blocks("Produced by") + message, true},
      {"a deleted message", Header(2, "", '\xE2') + Blocks(" "), true},
      {"no active flag", Header(2, "", ' ') + Blocks(" "), false},
      {"no block count", Header(0, "") + Blocks(" "), false},
      {"a count that is no number", Blocks(std::string(116, ' ') + "1x    \xE1"), false},
      // UTF-8 prose can hold the count and the flag where a header has them.
      {"no date and time", Blocks(std::string(116, 'x') + "  1999\xE2\x80\x99s"), false},
      {"text", "Hello\xE3world\xE3", false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartsAsPacket(c.Start), c.Packet) << c.What;
  // Without the structure the first block is text.
  EXPECT_EQ(TaglinesFedIn("... Plain\xE3more", 3), std::vector<std::string>{"Plain"});
  EXPECT_EQ(TaglinesFedIn(message, 5), std::vector<std::string>{"Cut"});
}

}  // namespace
