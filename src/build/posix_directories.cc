#include "build/posix_directories.h"

#include <errno.h>
#include <sys/stat.h>

#include "build/error_numbers.h"
#include "build/posix_files.h"

int OsMakeDirectories(std::string_view path, mode_t mode) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  OsFileInfo info;
  if (OsPathInfo(path, &info)) return info.IsDirectory ? 0 : kPathNotFound;
  OsPlace place;
  int rc = OsFindPlace(path, &place);
  if (rc == kPathNotFound) {
    std::string above = DirectoryOf(path);
    // The top of a path that is not there at all: nothing to make it in.
    if (above == path) return rc;
    rc = OsMakeDirectories(above, mode);
    if (rc == 0) rc = OsFindPlace(path, &place);
  }
  if (rc != 0) return rc;
  if (mkdirat(place.DirFd, place.Name.c_str(), mode) == 0) {
    // The umask may have taken bits of the mode away.
    fchmodat(place.DirFd, place.Name.c_str(), mode, 0);
  } else if (errno != EEXIST) {
    rc = ErrorNumberFor(errno, "");
  }
  OsLeavePlace(&place);
  return rc;
}
