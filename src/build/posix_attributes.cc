// The attributes a replacement must keep so that nobody gains or loses
// access by it: owner and group, permission bits, POSIX access control
// lists and extended attributes.
#include <acl/libacl.h>
#include <attr/libattr.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "build/posix_files.h"

bool OsCopyAttributes(int from, int to) {
  struct stat old, made;
  if (fstat(from, &old) != 0 || fstat(to, &made) != 0) return false;
  // Ownership first: changing it clears set-id bits, which the permission
  // copy then puts back.
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(to, old.st_uid, old.st_gid) != 0)
    return false;
  // The access control list, or the permission bits alone where the file
  // has none (perm_copy_fd falls back to them by itself).
  if (perm_copy_fd(nullptr, from, nullptr, to, nullptr) != 0) return false;
  // Every other extended attribute the library deems safe to copy (it
  // leaves out the ones the list above stands for and security labels).
  return attr_copy_fd(nullptr, from, nullptr, to, nullptr, nullptr) == 0;
}

int OsSetNewFileMode(int fd) {
  if (fchmod(fd, OsNewFileMode()) != 0) return ErrorNumberFor(errno, "");
  return 0;
}
