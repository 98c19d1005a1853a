// The choice of the run's tagline, as the options of the draw ask for it:
// the plain draw, a draw among the chosen sets, a draw among the taglines
// that pass --match and --max-length, a pick on the terminal, or a listing.
#pragma once

#include <string_view>

#include "output/selection.h"

/// Chooses the run's tagline into ChosenTagline. Without options of the
/// draw it is the plain draw (DrawTagline). --list lists and ends the run;
/// --pick lets the user choose and may end the run without a tagline. Ends
/// the run through FailWith when there is nothing to choose from.
void ChooseTagline();

/// One draw with the run's options, and with `search` as one more --match
/// text when it is not empty. Ends the run through FailWith when no set's
/// file can be read, or when no tagline passes the run's own options; false
/// when only the search left none, and ChosenTagline is then as it was.
bool DrawWithOptions(std::string_view search, TaglinePlace* place);
