// Making the directories a file of the program's own is kept in.
#pragma once

#include <sys/types.h>

#include <string_view>

/// Makes the directory `path` and each missing directory above it, each
/// with exactly `mode` (the umask aside), walking the path as the
/// protected-links rule would (posix_files.h, OsFindPlace). A directory
/// that is there is left as it is. 0 or the error number; a name on the
/// way that is no directory gives 3.
int OsMakeDirectories(std::string_view path, mode_t mode);
