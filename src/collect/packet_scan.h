// The taglines of a message whose lines end with the byte 0xE3 instead of
// a CR or an LF: the MESSAGES.DAT of a QWK packet, or one message cut from
// it. Such a message is code page 437.
//
// A packet is a sequence of 128-byte blocks. Block 0 is the packet's own
// header (text such as the name of the program that made it, padded with
// blanks); then each message is a 128-byte header and the blocks of its
// text. In a message header
//
//   bytes 116 to 121  the number of blocks of the message, its header
//                     included, in ASCII digits with blanks around them
//   byte 122          0xE1 (an active message) or 0xE2 (a deleted one)
//   bytes 123 to 127  binary numbers (the conference, the message's place),
//                     which may hold any byte, a CR or an LF among them
//
// and text: sender, subject, date. The text's lines end with 0xE3, and its
// last block is padded with blanks.
//
// Split at 0xE3 alone, each header would run into the first line of its
// message, so headers are found by the block structure and are no part of
// any line: the first at block 0 (a message cut from a packet) or at block
// 1 (after the packet's header), each next one where the blocks of the
// message before it end. Where a block is not the header it should be, the
// structure is lost and the rest of the file is text. In a packet's text a
// CR, an LF and a Ctrl-Z end a line too, as they can be no part of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The size of a block, and what a look at the start of a file needs to
/// tell a packet: its first two blocks.
inline constexpr std::size_t kPacketBlock = 128;
inline constexpr std::size_t kPacketStart = 2 * kPacketBlock;

/// A scan of a text whose lines end with 0xE3, fed its bytes in order.
struct PacketScan {
  bool Blocks = false;                // the block structure is followed
  std::uint64_t Offset = 0;           // of the next byte fed
  std::uint64_t Skip = 0;             // the bytes before this offset are the packet's header
  std::uint64_t NextHeader = 0;       // with Blocks: where the next message header begins
  std::string Header;                 // the part of a message header fed so far
  std::string Line;                   // the line being read, at most its first kLongLineBytes
  bool SawLineEnd = false;            // a line has ended with 0xE3
  std::vector<std::string> Taglines;  // found, in the order found
};

/// True when the first bytes of a file (at least kPacketStart of them, or
/// all it has) show the block structure: block 0 or block 1 is a message
/// header.
bool StartsAsPacket(std::string_view firstBytes);

/// Makes `scan` a new scan: of a packet, or of a message cut from one, when
/// `firstBytes` show the block structure (StartsAsPacket); else of a plain
/// text whose lines end with 0xE3.
void StartPacketScan(PacketScan& scan, std::string_view firstBytes);

/// Takes the next bytes of the file and the taglines of the lines that end
/// among them.
void FeedPacketScan(PacketScan& scan, std::string_view bytes);

/// Takes the tagline of the last line, at the end of the file.
void EndPacketScan(PacketScan& scan);
