// What a tagline must be to pass --match and --max-length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/settings.h"

struct TaglineFilter {
  std::vector<std::string> Texts;  // each held by the tagline; letters lower-cased
  bool LengthLimited = false;
  std::uint32_t MaxLength = 0;  // characters (CharacterCount)
};

/// The filter of the run's --match and --max-length, with the search text of
/// a pick as one more text (none when empty).
TaglineFilter FilterOf(const ChoiceSettings& choice, std::string_view search = {});

/// The byte with an ASCII capital as its small letter: how --match and
/// --set compare letters.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True when the filter passes every tagline.
bool FilterPassesAll(const TaglineFilter& filter);

/// True when the tagline holds every text of the filter, ASCII letters
/// compared without regard to case and every other byte as it is, and has
/// at most MaxLength characters.
bool TaglinePasses(const TaglineFilter& filter, std::string_view tagline);
