#include "collect/message_scan.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "build/credit_lines.h"
#include "collect/packet_scan.h"
#include "files/file_result.h"
#include "files/line_scan.h"
#include "files/line_views.h"
#include "files/text_charset.h"
#include "files/text_file.h"
#include "files/utf8_cut.h"
#include "output/tagline_cut.h"

namespace {

constexpr std::string_view kTaglineMark = "... ";

// At most this many letters stand before a quote's ">" (" AB> ", " ABC> ").
constexpr std::size_t kMaxInitials = 3;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
  while (i < line.size() && line[i] == ' ') ++i;
  return i;
}

// Where the text behind the quote prefix begins: 0 when the line has no
// quote mark. Blanks before the first mark count only as part of a prefix,
// so an indented "... " line is no tagline line.
std::size_t QuotePrefixEnd(std::string_view line) {
  std::size_t end = 0;
  std::size_t i = SkipBlanks(line, 0);
  for (;;) {
    std::size_t mark = i;
    while (mark < line.size() && mark - i < kMaxInitials && IsLetter(line[mark])) ++mark;
    if (mark == line.size() || line[mark] != '>') return end;
    end = SkipBlanks(line, mark + 1);
    i = end;
  }
}

}  // namespace

std::string_view TaglineOfMessageLine(std::string_view line, bool codePage437) {
  std::string_view rest = line.substr(QuotePrefixEnd(line));
  if (!rest.starts_with(kTaglineMark)) return {};
  std::string_view text = WithoutTrailingBlanks(rest.substr(kTaglineMark.size()));
  text =
      codePage437 ? text.substr(0, kTaglineCapacity) : CutAtWholeCharacter(text, kTaglineCapacity);
  // The cut may leave a blank at the end, which the tagline file would keep.
  text = WithoutTrailingBlanks(text);
  if (IsCreditLine(text)) return {};
  return text;
}

namespace {

// Adds the tagline a line carries, in the character set its bytes show.
// True when it carries one.
bool AddTaglineOf(std::string_view line, Candidates& candidates) {
  std::string_view tagline = TaglineOfMessageLine(line);
  if (tagline.empty()) return false;
  AddCandidate(candidates, tagline, CharsetOf(tagline));
  return true;
}

// The rest of a message of lines, from where it stands.
void ScanLines(TextFile& file, Candidates& candidates) {
  // A mail folder may be large too: its lines are looked at in the buffer.
  static LineBatch batch;
  for (ReadLineBatch(file, batch); batch.Count > 0; ReadLineBatch(file, batch))
    for (std::size_t i = 0; i < batch.Count; ++i) AddTaglineOf(BatchLine(batch, i), candidates);
}

void AddPacketTaglines(const PacketScan& scan, Candidates& candidates) {
  for (const std::string& tagline : scan.Taglines)
    AddCandidate(candidates, tagline, Charset::Cp437);
}

// A packet, or a message cut from one, read block by block to its end.
void ScanPacket(TextFile& file, std::string_view firstBytes, Candidates& candidates) {
  PacketScan scan;
  StartPacketScan(scan, firstBytes);
  for (std::string_view bytes; !(bytes = BufferedBytes(file)).empty();) {
    FeedPacketScan(scan, bytes);
    PassBytes(file, bytes.size());
  }
  EndPacketScan(scan);
  AddPacketTaglines(scan, candidates);
}

// What the bytes up to a message's first CR or LF showed.
enum class FirstLine : std::uint8_t {
  LineEnds,     // there is one: the lines are read from where the file stands
  NoLineEnd,    // none: the message was read, and its taglines taken
  NothingRead,  // none, and no tagline: bytes in no known line format
};

// Reads a message up to its first CR or LF, which tells lines that end as
// a text file's from lines that end with 0xE3: until then the bytes are
// taken both ways, as the first line and as 0xE3 lines. A first line still
// in the buffer is left there, to be read with the others; one longer than
// what was buffered at once is taken here, as the line rules keep it.
FirstLine ScanToFirstLineEnd(TextFile& file, Candidates& candidates) {
  PacketScan plain;
  StartPacketScan(plain, {});
  std::string first;
  bool passed = false;  // bytes were taken from the buffer
  for (std::string_view bytes; !(bytes = BufferedBytes(file)).empty();) {
    std::size_t end =
        FindLineByte(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string_view piece = bytes.substr(0, end);
    FeedPacketScan(plain, piece);
    first.append(piece.substr(0, std::min(piece.size(), kLongLineBytes - first.size())));
    if (end < bytes.size() && static_cast<unsigned char>(bytes[end]) != kEndOfFileMark) {
      if (passed) {
        PassBytes(file, end);
        AddTaglineOf(first, candidates);
      }
      return FirstLine::LineEnds;
    }
    if (end < bytes.size()) break;  // a Ctrl-Z ends the data
    PassBytes(file, bytes.size());
    passed = true;
  }
  EndPacketScan(plain);
  // In UTF-8 the byte 0xE3 begins characters (of Japanese, for one): a
  // message of one line of UTF-8 text is that line.
  CharsetJudge judge;
  JudgeBytes(judge, first, first.size() == kLongLineBytes);
  if (plain.SawLineEnd && JudgedCharset(judge) != Charset::Utf8) {
    AddPacketTaglines(plain, candidates);
    return FirstLine::NoLineEnd;
  }
  return AddTaglineOf(first, candidates) || first.empty() ? FirstLine::NoLineEnd
                                                          : FirstLine::NothingRead;
}

}  // namespace

bool ScanMessage(std::string_view name, Candidates& candidates) {
  // Made at its first use: its buffer is large, and a run that does not
  // collect never touches it.
  static TextFile file;
  OpenTextRead(file, name);
  CheckFileResult();
  bool nothingRead = false;
  std::string_view firstBytes = PeekBytes(file, kPacketStart);
  if (StartsAsPacket(firstBytes))
    ScanPacket(file, firstBytes, candidates);
  else if (FirstLine first = ScanToFirstLineEnd(file, candidates); first == FirstLine::LineEnds)
    ScanLines(file, candidates);
  else
    nothingRead = first == FirstLine::NothingRead;
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
  return nothingRead;
}
