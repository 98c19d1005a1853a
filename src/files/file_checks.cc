/*
 * Answers yes-or-no questions about files from their status information, their bytes or their
 * being a terminal. A lookup, open or read that fails counts as a no, and no error number is kept.
 */
#include "files/file_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "build/posix_files.h"

namespace {

bool OutputInfo(std::string_view output, OsFileInfo* info) {
  // Without a path the descriptor itself is looked at, so standard output redirected into a file
  // is recognised as that file.
  if (output.empty()) return OsFileInfoOf(STDOUT_FILENO, info) == 0;
  return OsPathInfo(output, info);
}

}  // namespace

bool FileHoldsNoByte(std::string_view name) {
  OsFileInfo info;
  return OsPathInfo(name, &info) && info.IsRegular && info.Size == 0;
}

bool FileHoldsByte(std::string_view name, unsigned char byte) {
  int fd = -1;
  if (OsOpen(name, O_RDONLY, &fd) != 0) return false;
  // A text configuration is small: a buffer on the stack reads it in a few
  // calls.
  unsigned char buffer[16 * 1024];
  bool found = false;
  std::size_t got = 0;
  // A hit, a read error and the end of the file all leave the loop, so the one close below serves
  // every case.
  while (!found && OsRead(fd, buffer, sizeof buffer, &got) == 0 && got > 0)
    found = std::memchr(buffer, byte, got) != nullptr;
  OsClose(fd, false);
  return found;
}

bool OutputIsFile(std::string_view output, std::string_view name) {
  OsFileInfo written, named;
  return OutputInfo(output, &written) && OsPathInfo(name, &named) && OsSameFile(written, named);
}

bool OutputIsTerminal(std::string_view output) {
  if (output.empty()) return OsIsTerminal(STDOUT_FILENO);
  return OsNamesTerminal(output);
}
