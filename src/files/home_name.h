// Names under the user's home directory.
#pragma once

#include <string>
#include <string_view>

/// The file a tagline file name names. A name that begins with "~/" is taken
/// under the user's home directory, so one configuration serves from any
/// current directory; without a home directory it names no file. Any other
/// name is the name itself. The stored name is never changed: this is only
/// the name that is tested and opened.
std::string ResolveHomeName(std::string_view name);
