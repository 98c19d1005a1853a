// The warning about a set whose tagline file does not exist, written by /C
// for every such set and by a draw once for each such file it meets.
#pragma once

#include <string_view>

/// Writes the message line "WARNING: tagline file "<name>" does not exist",
/// `name` being the file name as the set stores it.
void WarnTaglineFileMissing(std::string_view fileName);

/// The same, once per run for each name: a draw that meets a set over and
/// over says it once, before its tagline or its error line.
void WarnTaglineFileMissingOnce(std::string_view fileName);
