#include "output/tagline_cut.h"

#include "build/terminal_text.h"
#include "output/selection.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string CutToTagline(std::string_view text) {
  if (text.size() <= kTaglineCapacity) return std::string(text);
  std::size_t cut = kTaglineCapacity;
  // A cut inside a UTF-8 character would leave a lone lead byte in the
  // message, which the mail then carries as invalid UTF-8. In valid UTF-8
  // the character that the limit would split begins at the last byte, at or
  // before the limit, that is no continuation byte. Code page 437 has no
  // characters of several bytes and is cut where the limit falls.
  if (IsValidUtf8(text))
    while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  return std::string(text.substr(0, cut));
}

std::string TaglineOfLine(std::string_view line) {
  // A line longer than what is read of it cannot be judged as a whole: its
  // rest is skipped unseen, as the line rules skip every line's excess, so
  // that memory never grows with a line. No saying of more than 4096 bytes
  // is meant to be cut at a character, so such a line is cut at the byte.
  if (line.size() >= kTaglineReadCapacity) return std::string(line.substr(0, kTaglineCapacity));
  return CutToTagline(line);
}
