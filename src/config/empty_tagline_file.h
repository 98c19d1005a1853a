// A tagline file that holds no byte: the draw passes over its set, so /C and
// /U say so instead of letting the set count for nothing unseen.
#pragma once

#include <string_view>

/// Writes the whole line "WARNING: tagline file "<name>" holds no taglines"
/// when the file exists and holds no byte (a "~/" name is the home's).
void WarnIfHoldsNoTaglines(std::string_view fileName);
