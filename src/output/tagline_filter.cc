#include "output/tagline_filter.h"

#include "files/utf8_cut.h"
#include "output/tagline_cut.h"

namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = LowerAscii(c);
  return lowered;
}

}  // namespace

TaglineFilter FilterOf(const ChoiceSettings& choice, std::string_view search) {
  TaglineFilter filter;
  for (const std::string& text : choice.Matches) filter.Texts.push_back(Lowered(text));
  if (!search.empty()) filter.Texts.push_back(Lowered(search));
  filter.LengthLimited = choice.LengthLimited;
  filter.MaxLength = choice.MaxLength;
  return filter;
}

bool FilterPassesAll(const TaglineFilter& filter) {
  return filter.Texts.empty() && !filter.LengthLimited;
}

bool TaglinePasses(const TaglineFilter& filter, std::string_view tagline) {
  // No character takes less than a byte.
  if (filter.LengthLimited && tagline.size() > filter.MaxLength &&
      CharacterCount(tagline) > filter.MaxLength)
    return false;
  if (filter.Texts.empty()) return true;
  // A tagline holds at most 160 bytes: it is lower-cased once, on the stack,
  // and each text looked for in that.
  char lowered[kTaglineCapacity];
  std::size_t n = tagline.size() < sizeof lowered ? tagline.size() : sizeof lowered;
  for (std::size_t i = 0; i < n; ++i) lowered[i] = LowerAscii(tagline[i]);
  std::string_view text(lowered, n);
  for (const std::string& wanted : filter.Texts)
    if (text.find(wanted) == std::string_view::npos) return false;
  return true;
}
