#include "files/file_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "build/posix_files.h"

namespace {

// What a name leads to; the empty name is the standard stream `stream`.
bool NameOrStreamInfo(std::string_view name, int stream, OsFileInfo* info) {
  if (name.empty()) return OsFileInfoOf(stream, info) == 0;
  return OsPathInfo(name, info);
}

bool SameFile(std::string_view streamName, int stream, std::string_view name) {
  OsFileInfo streamed, named;
  return NameOrStreamInfo(streamName, stream, &streamed) && OsPathInfo(name, &named) &&
         OsSameFile(streamed, named);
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

bool InputIsFile(std::string_view input, std::string_view name) {
  return SameFile(input, STDIN_FILENO, name);
}

bool OutputIsFile(std::string_view output, std::string_view name) {
  return SameFile(output, STDOUT_FILENO, name);
}

bool OutputIsTerminal(std::string_view output) {
  if (output.empty()) return OsIsTerminal(STDOUT_FILENO);
  return OsNamesTerminal(output);
}
