#include "collect/packet_scan.h"

#include <algorithm>

#include "collect/message_scan.h"
#include "files/line_scan.h"
#include "files/line_views.h"

namespace {

constexpr unsigned char kPacketLineEnd = 0xE3;
constexpr std::size_t kBlockCountAt = 116;
constexpr std::size_t kBlockCountSize = 6;
constexpr std::size_t kActiveFlagAt = 122;
constexpr unsigned char kActiveMessage = 0xE1;
constexpr unsigned char kDeletedMessage = 0xE2;

// Whether the block holds a header's date (MM-DD-YY at 8) and time (HH:MM
// at 16). The flag and the count alone are bytes that UTF-8 prose holds
// too (0xE2 begins its quotation marks and dashes).
bool HoldsDateAndTime(std::string_view block) {
  return block[10] == '-' && block[13] == '-' && block[18] == ':';
}

// The number of blocks that the block as a message header gives, or 0 when
// it is none.
std::uint64_t MessageBlocks(std::string_view block) {
  if (block.size() < kPacketBlock || !HoldsDateAndTime(block)) return 0;
  auto flag = static_cast<unsigned char>(block[kActiveFlagAt]);
  if (flag != kActiveMessage && flag != kDeletedMessage) return 0;
  std::string_view count = block.substr(kBlockCountAt, kBlockCountSize);
  while (!count.empty() && count.front() == ' ') count.remove_prefix(1);
  while (!count.empty() && count.back() == ' ') count.remove_suffix(1);
  std::uint64_t blocks = 0;
  for (char c : count) {
    if (c < '0' || c > '9') return 0;
    blocks = 10 * blocks + static_cast<std::uint64_t>(c - '0');
  }
  return blocks;
}

// Whether the first bytes begin with a message header (1) or with the
// packet's header and then a message header (2); 0 when neither.
int FirstHeaderBlock(std::string_view firstBytes) {
  if (MessageBlocks(firstBytes.substr(0, kPacketBlock)) > 0) return 1;
  if (firstBytes.size() > kPacketBlock &&
      MessageBlocks(firstBytes.substr(kPacketBlock, kPacketBlock)) > 0)
    return 2;
  return 0;
}

bool EndsALine(unsigned char b) {
  return b == kPacketLineEnd || b == kCarriageReturn || b == kLineFeed || b == kEndOfFileMark;
}

void EndLine(PacketScan& scan) {
  std::string_view tagline = TaglineOfMessageLine(scan.Line, /*codePage437=*/true);
  if (!tagline.empty()) scan.Taglines.emplace_back(tagline);
  scan.Line.clear();
}

void FeedText(PacketScan& scan, std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (EndsALine(b)) {
      scan.SawLineEnd = scan.SawLineEnd || b == kPacketLineEnd;
      EndLine(scan);
    } else if (scan.Line.size() < kLongLineBytes) {
      scan.Line += c;
    }
  }
}

// A whole block where a message header should be: the header, which ends
// the line before it, or text from here on.
void TakeHeader(PacketScan& scan) {
  std::string block;
  block.swap(scan.Header);
  std::uint64_t blocks = MessageBlocks(block);
  if (blocks == 0) {
    scan.Blocks = false;
    FeedText(scan, block);
    return;
  }
  EndLine(scan);
  scan.NextHeader += blocks * kPacketBlock;
}

}  // namespace

bool StartsAsPacket(std::string_view firstBytes) { return FirstHeaderBlock(firstBytes) != 0; }

void StartPacketScan(PacketScan& scan, std::string_view firstBytes) {
  scan = PacketScan{};
  int first = FirstHeaderBlock(firstBytes);
  scan.Blocks = first != 0;
  if (first == 2) scan.Skip = scan.NextHeader = kPacketBlock;
}

void FeedPacketScan(PacketScan& scan, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t n;
    if (scan.Offset < scan.Skip) {
      n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), scan.Skip - scan.Offset));
    } else if (scan.Blocks && scan.Offset >= scan.NextHeader) {
      n = std::min(bytes.size(), kPacketBlock - scan.Header.size());
      scan.Header.append(bytes.substr(0, n));
    } else {
      n = scan.Blocks ? static_cast<std::size_t>(
                            std::min<std::uint64_t>(bytes.size(), scan.NextHeader - scan.Offset))
                      : bytes.size();
      FeedText(scan, bytes.substr(0, n));
    }
    scan.Offset += n;
    bytes.remove_prefix(n);
    if (scan.Header.size() == kPacketBlock) TakeHeader(scan);
  }
}

void EndPacketScan(PacketScan& scan) {
  // A header cut short by the end of the file is no header.
  if (!scan.Header.empty()) FeedText(scan, scan.Header);
  scan.Header.clear();
  EndLine(scan);
}
