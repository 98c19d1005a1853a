// The user's home directory, for the tagline file names that begin with "~/".
#pragma once

#include <string>

/// HOME when it is set and not empty, else the home directory of the real
/// user's entry in the password file; empty when neither gives one.
std::string OsHomeDirectory();
