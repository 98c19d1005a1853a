#include "build/posix_directories.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The umask may have taken bits of the mode away. The new directory is
    // opened without following a link: in a directory others may write,
    // one could have taken its name since, and the mode would go to
    // whatever it leads to.
    int fd =
        openat(place.DirFd, place.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      fchmod(fd, mode);
      close(fd);
    }
  } else if (errno != EEXIST) {
    rc = ErrorNumberFor(errno, "");
  }
  OsLeavePlace(&place);
  return rc;
}
