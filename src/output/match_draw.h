// The draw among every tagline of the chosen sets that passes a filter
// (--match, --max-length, a pick's search): one pass over their files, to
// their ends, whatever the quantities say.
#pragma once

#include "output/selection.h"
#include "output/tagline_filter.h"

/// Draws one of the taglines that pass the filter into ChosenTagline, each
/// equally likely, in one pass with the run's generator (the k-th that
/// passes is taken in place of the one before with a chance of 1 in k). A
/// recent tagline (recent.h) is taken only when no other passes. False when
/// none passes; ChosenTagline is then as it was.
bool DrawPassingTagline(const TaglineFilter& filter, TaglinePlace* place);
