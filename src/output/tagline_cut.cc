#include "output/tagline_cut.h"

#include "files/utf8_cut.h"

std::string CutToTagline(std::string_view text) {
  // A cut inside a UTF-8 character would leave a lone lead byte in the
  // message, which the mail then carries as invalid UTF-8.
  return std::string(CutAtWholeCharacter(text, kTaglineCapacity));
}

std::string TaglineOfLine(std::string_view line) {
  // A line longer than what is read of it cannot be judged as a whole: its
  // rest is skipped unseen, as the line rules skip every line's excess, so
  // that memory never grows with a line. No saying of more than 4096 bytes
  // is meant to be cut at a character, so such a line is cut at the byte.
  if (line.size() >= kTaglineReadCapacity) return std::string(line.substr(0, kTaglineCapacity));
  return CutToTagline(line);
}
