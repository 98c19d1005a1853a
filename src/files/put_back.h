// Putting a file back as it was after a change to it failed part way:
// through the descriptor held, never by opening its name again (which
// someone may have pointed elsewhere meanwhile).
#pragma once

#include <sys/types.h>

#include <string_view>

/// Writes the file's old bytes `old` back at `at` and gives it its old
/// length `size`. A failure here is not reported: the change's own failure
/// is, and nothing more can be done about the file.
void PutBackBytes(int fd, std::string_view old, off_t at, off_t size);
