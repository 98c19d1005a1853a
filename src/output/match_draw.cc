/*
 * Sorts the passing taglines of one pass into two reservoirs, recent and not, each holding a
 * single candidate, so that no list of matches is built up.
 */
#include "output/match_draw.h"

#include <string>

#include "output/random.h"
#include "output/recent.h"
#include "output/tagline_pass.h"

namespace {

// The tagline kept so far among those offered to it.
struct Reservoir {
  std::uint64_t Offered = 0;
  std::string Tagline;
  TaglinePlace Place;
};

void Offer(Reservoir& reservoir, const PassedTagline& passed) {
  ++reservoir.Offered;
  // The first offer draws below 1, which can only give 0, so a reservoir that was offered anything
  // holds a tagline.
  if (RandomBelowWide(reservoir.Offered) != 0) return;
  reservoir.Tagline.assign(passed.Tagline);
  reservoir.Place = {passed.Slot, passed.Line};
}

}  // namespace

bool DrawPassingTagline(const TaglineFilter& filter, TaglinePlace* place) {
  Reservoir fresh, recent;
  StartTaglinePass();
  PassedTagline passed;
  while (NextPassingTagline(filter, &passed))
    Offer(IsRecentTagline(passed.Tagline) ? recent : fresh, passed);
  const Reservoir& taken = fresh.Offered > 0 ? fresh : recent;
  if (taken.Offered == 0) return false;
  ChosenTagline = taken.Tagline;
  *place = taken.Place;
  return true;
}
