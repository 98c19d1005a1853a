// What --collect shows on the console: every line of it is written here,
// so that what a run shows is decided in this one place.
#pragma once

#include <string_view>

#include "collect/candidates.h"

/// One line "Added: <tagline>" for each candidate that was appended, then
/// "<n> taglines added to "<file>", <m> already there", with ", run /U to
/// count them" when any was added, since the compiled configuration counts
/// the lines of its tagline files. All in the tagline colour.
void ReportCollected(const Candidates& candidates, std::string_view path);
