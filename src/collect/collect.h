// --collect: the taglines of the messages a user reads, gathered into one
// of the user's tagline files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Reads each message (standard input when none is named), appends to the
/// tagline file every tagline found there that the file does not hold yet,
/// shows what was added and ends the run with status 0. A missing tagline
/// file is created. Nothing is changed when a message cannot be found or is
/// the tagline file itself, or when the tagline file cannot be written.
[[noreturn]] void CollectTaglines(std::string_view path, const std::vector<std::string>& messages);
