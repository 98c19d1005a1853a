/*
 * Writes saved bytes back into an open file, then resets its length.
 */
#include "files/put_back.h"

#include "build/posix_files.h"

void PutBackBytes(int fd, std::string_view old, off_t at, off_t size) {
  OsWriteAllAt(fd, old.data(), old.size(), at);
  OsTruncate(fd, size);
}
