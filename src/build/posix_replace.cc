// Replacing a file: a new file made beside it, in the directory a walk of
// its path found (posix_places.cc) and held open, and renamed over it
// through that directory. The new file's name cannot be guessed, it is made
// exclusively and never through a link, and one a killed run left behind
// is removed by the next run that replaces the same file.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "build/fault_seam.h"
#include "build/posix_files.h"

namespace {

constexpr std::string_view kNewFileLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNewFileEnding = 6;

// The new file of a replacement is named ".<name>.<ending>", its name cut
// where a long one would make that longer than a name may be.
constexpr std::size_t kLongestName = 255;
std::string_view NewFileStem(const std::string& name) {
  return std::string_view(name).substr(0, kLongestName - kNewFileEnding - 2);
}

}  // namespace

bool OsMayCreateInPlace(const OsPlace& place) {
  if (place.FollowLast) return false;
  return faccessat(place.DirFd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool OsStickyForbidsRename(const OsPlace& place, uid_t fileOwner) {
  struct stat dir;
  if (fstat(place.DirFd, &dir) != 0) return true;
  if ((dir.st_mode & S_ISVTX) == 0) return false;
  uid_t me = geteuid();
  return me != 0 && fileOwner != me && dir.st_uid != me;
}

int OsCreateNewFile(const OsPlace& place, std::string* newName, int* fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kNewFileEnding];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
      return ErrorNumberFor(errno, "");
    std::string name = ".";
    name += NewFileStem(place.Name);
    name += '.';
    for (unsigned char r : random) name += kNewFileLetters[r % kNewFileLetters.size()];
    if (FaultFires(FaultKind::Open)) return ErrorNumberFor(errno, "");
    int got =
        openat(place.DirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (got >= 0) {
      *fd = got;
      *newName = name;
      return 0;
    }
    if (errno != EEXIST && errno != EINTR) return ErrorNumberFor(errno, "");
  }
  return ErrorNumberFor(EEXIST, "");
}

namespace {

bool IsNewFileName(std::string_view name, std::string_view target) {
  std::size_t prefix = target.size() + 2;
  if (name.size() != prefix + kNewFileEnding || name[0] != '.') return false;
  if (name.substr(1, target.size()) != target || name[prefix - 1] != '.') return false;
  return name.substr(prefix).find_first_not_of(kNewFileLetters) == std::string_view::npos;
}

}  // namespace

void OsRemoveStaleNewFiles(const OsPlace& place) {
  if (place.FollowLast) return;
  int dirFd = openat(place.DirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) {
    close(dirFd);
    return;
  }
  uid_t me = geteuid();
  while (struct dirent* entry = readdir(dir)) {
    if (!IsNewFileName(entry->d_name, NewFileStem(place.Name))) continue;
    struct stat st;
    if (fstatat(place.DirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == me) unlinkat(place.DirFd, entry->d_name, 0);
  }
  closedir(dir);
}

int OsRenameOver(const OsPlace& place, std::string_view newName, bool* refused) {
  *refused = false;
  if (FaultFires(FaultKind::Rename)) return ErrorNumberFor(errno, "");
  if (renameat(place.DirFd, std::string(newName).c_str(), place.DirFd, place.Name.c_str()) == 0)
    return 0;
  int err = errno;
  *refused = err == EPERM || err == EACCES || err == EXDEV || err == EBUSY;
  return ErrorNumberFor(err, "");
}

int OsExchangeInPlace(const OsPlace& place, std::string_view newName, bool* refused, bool* cannot) {
  // A failure the seam makes is told apart as a real one would be, so
  // that a test can stand for a file system that cannot exchange.
  *refused = false;
  *cannot = false;
  bool injected = FaultFires(FaultKind::Rename);
  if (!injected && renameat2(place.DirFd, std::string(newName).c_str(), place.DirFd,
                             place.Name.c_str(), RENAME_EXCHANGE) == 0)
    return 0;
  int err = errno;
  // A file system (or a kernel) that does not know the flag.
  *cannot = err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
  *refused = err == EPERM || err == EACCES || err == EXDEV || err == EBUSY;
  return ErrorNumberFor(err, "");
}

void OsRemoveInPlace(const OsPlace& place, std::string_view name) {
  unlinkat(place.DirFd, std::string(name).c_str(), 0);
}

void OsSyncPlace(const OsPlace& place) {
  int fd = openat(place.DirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
