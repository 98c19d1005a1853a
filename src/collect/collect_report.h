// What --collect shows on the console: every line of it is written here,
// so that what a run shows is decided in this one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "collect/candidates.h"

/// One line "Added: <tagline>" for each line that was appended, as it was
/// written, then "<n> taglines added to "<file>", <m> already there", with
/// ", run /U to count them" when any was added, since the compiled
/// configuration counts the lines of its tagline files; then for each
/// message named in `noLineEnds` the warning that it holds no line ends.
/// All in the tagline colour.
void ReportCollected(const Collected& collected, std::string_view path,
                     const std::vector<std::string>& noLineEnds);
