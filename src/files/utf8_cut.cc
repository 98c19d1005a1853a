#include "files/utf8_cut.h"

#include "build/terminal_text.h"
#include "build/utf8_codec.h"

std::string_view CutAtWholeCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Half a character would put invalid UTF-8 into a file that was valid; in
  // valid UTF-8 the character the limit falls in starts at the last byte
  // before the limit that is no continuation byte.
  std::size_t cut = limit;
  if (IsValidUtf8(text))
    while (cut > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[cut]))) --cut;
  return text.substr(0, cut);
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    std::size_t sequence = Utf8SequenceAt(text, i);
    i += sequence > 0 ? sequence : 1;
  }
  return count;
}
