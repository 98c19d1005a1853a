// The existence test for ordinary files.
#pragma once

#include <string_view>

/// True when the name is an ordinary file: a regular file after following
/// symbolic links. The last component may hold the wildcards "*" (any run of
/// bytes) and "?" (one byte); then the test holds when a matching entry is an
/// ordinary file. Empty names and names holding a byte 0 are no file. Never
/// fails and never touches FileResult.
bool FileExists(std::string_view name);

/// As FileExists, and the file holds at least one byte: a tagline file that
/// can give a tagline.
bool FileExistsWithBytes(std::string_view name);

/// Matches a name against a pattern of "*" and "?"; every other byte, "[" and
/// "\" included, matches only itself.
bool WildcardMatch(std::string_view pattern, std::string_view name);

/// True when anything at all exists under the name (a file of any kind or a
/// directory), following symbolic links.
bool NameExists(std::string_view name);
