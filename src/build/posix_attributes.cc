// The attributes a replacement must keep so that nobody gains or loses
// access by it: owner and group, permission bits, POSIX access control
// lists and extended attributes. The lists are extended attributes
// themselves (system.posix_acl_access, system.posix_acl_default), so one
// copy of every attribute keeps them all, as the kernel checks them.
#include <errno.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "build/posix_files.h"

namespace {

// The names of a file's extended attributes, each ended by a byte 0, as
// flistxattr gives them; false when they cannot be read. A file system
// without extended attributes has none.
bool AttributeNames(int fd, std::string* names) {
  for (;;) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names->clear();
      return errno == ENOTSUP;
    }
    names->assign(static_cast<std::size_t>(size), '\0');
    ssize_t got = flistxattr(fd, names->data(), names->size());
    if (got >= 0) {
      names->resize(static_cast<std::size_t>(got));
      return true;
    }
    // Another name came between the two calls: ask again.
    if (errno != ERANGE) return false;
  }
}

std::vector<std::string> Split(const std::string& names) {
  std::vector<std::string> list;
  for (std::size_t at = 0; at < names.size();) {
    std::size_t end = names.find('\0', at);
    if (end == std::string::npos) end = names.size();
    if (end > at) list.emplace_back(names, at, end - at);
    at = end + 1;
  }
  return list;
}

// The value of the attribute `name`; false when it cannot be read.
bool AttributeValue(int fd, const std::string& name, std::string* value) {
  for (;;) {
    ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value->assign(static_cast<std::size_t>(size), '\0');
    ssize_t got = fgetxattr(fd, name.c_str(), value->data(), value->size());
    if (got >= 0) {
      value->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Gives `to` every extended attribute of `from` and no other: the new file
// may have been given a list by its directory's default one, which the old
// file need not have.
bool CopyExtendedAttributes(int from, int to) {
  std::string oldNames, newNames;
  if (!AttributeNames(from, &oldNames) || !AttributeNames(to, &newNames)) return false;
  std::vector<std::string> old = Split(oldNames);
  std::string value;
  for (const std::string& name : old) {
    if (!AttributeValue(from, name, &value)) return false;
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  for (const std::string& name : Split(newNames)) {
    bool kept = false;
    for (const std::string& oldName : old) kept = kept || oldName == name;
    if (!kept && fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  return true;
}

}  // namespace

bool OsCopyAttributes(int from, int to) {
  struct stat old, made;
  if (fstat(from, &old) != 0 || fstat(to, &made) != 0) return false;
  // Ownership first: changing it clears set-id bits and file capabilities,
  // which the copies below then put back.
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(to, old.st_uid, old.st_gid) != 0)
    return false;
  if (!CopyExtendedAttributes(from, to)) return false;
  // The permission bits last: an access list that was set or taken away
  // above changed the group bits, which with a list stand for its mask.
  return fchmod(to, old.st_mode & 07777) == 0;
}

int OsSetNewFileMode(int fd) {
  if (fchmod(fd, OsNewFileMode()) != 0) return ErrorNumberFor(errno, "");
  return 0;
}

void OsRestorePermissions(int fd, mode_t permissions) {
  // A write takes away the set-user-ID and set-group-ID bits and no other.
  if ((permissions & (S_ISUID | S_ISGID)) == 0) return;
  struct stat now;
  if (fstat(fd, &now) == 0 && (now.st_mode & 07777) != permissions) fchmod(fd, permissions);
}
