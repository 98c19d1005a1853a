#include "output/choice.h"

#include "output/chosen_sets.h"
#include "output/match_draw.h"
#include "output/pick.h"
#include "output/recent.h"
#include "output/tagline_list.h"
#include "output/tagline_pass.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

bool AnyOption(const ChoiceSettings& choice) {
  return !choice.Sets.empty() || choice.Fair || !choice.Matches.empty() || choice.LengthLimited ||
         choice.Fresh || choice.Pick || choice.List;
}

}  // namespace

bool DrawWithOptions(std::string_view search, TaglinePlace* place) {
  const ChoiceSettings& choice = gSettings.Choice;
  const TaglineFilter filter = FilterOf(choice, search);
  if (FilterPassesAll(filter)) {
    *place = DrawTagline();
    return true;
  }
  if (DrawPassingTagline(filter, place)) return true;
  if (FilesOfPass() == 0) FailWith("config does not have enough valid tagline filenames");
  if (search.empty()) FailWith("no tagline matches");
  return false;
}

void ChooseTagline() {
  const ChoiceSettings& choice = gSettings.Choice;
  if (!AnyOption(choice)) {
    DrawTagline();
    return;
  }
  ChooseSets();
  if (choice.List) ListTaglines();
  // A pick waits for the user, and a pass may read for a while: the cache
  // is locked again for its rewrite only once the tagline is known.
  const bool quick = !choice.Pick && FilterPassesAll(FilterOf(choice));
  LoadRecentTaglines(quick ? CacheHold::ThroughTheDraw : CacheHold::ForTheRead);
  if (choice.Pick) return PickTagline();
  TaglinePlace place;
  DrawWithOptions({}, &place);
}
