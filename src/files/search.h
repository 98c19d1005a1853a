// The directory-list search that finds the default compiled configuration.
#pragma once

#include <string>
#include <string_view>

/// Looks for `name` itself, then in each entry of `list` (directories
/// separated by ":"; empty entries, and "." for a relative name, are the
/// current directory and passed over). A candidate is found when it exists
/// and is not a directory; a candidate that an earlier entry built already
/// is not looked at again. Returns the found path in the
/// form the program's identity gives it, or the empty string. Never fails.
std::string SearchDirList(std::string_view name, std::string_view list);
