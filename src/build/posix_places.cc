// Where a file that is written lies: the path walked one name at a time,
// symbolic links followed by the program itself, as the kernel's
// protected-links rule would follow them, whatever the system's setting.
//
// The program cannot leave this to the kernel: it renames new files over
// old ones, and checks and renames go through the directory found here, so
// the guard must hold for the links it resolves itself. A walk keeps the
// directory it reached open; nothing is looked up by its full name again.
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <vector>

#include "build/error_numbers.h"
#include "build/fault_seam.h"
#include "build/posix_failure.h"
#include "build/posix_files.h"

namespace {

// As many links as the kernel follows in one lookup; one more is ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kLinkLoop = ELOOP;  // shown with its own number, 40

// Times a name is found again when a link takes its place between the walk
// and the open.
constexpr int kOpenAttempts = 8;

int OpenDirectory(int at, const char* name, bool follow) {
  int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int fd;
  do {
    fd = openat(at, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The names of a path, last first, so that the next one is at the back.
void PushNames(std::string_view path, std::vector<std::string>* names) {
  std::vector<std::string> forward;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    forward.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  for (auto it = forward.rbegin(); it != forward.rend(); ++it) names->push_back(*it);
}

// A sticky directory that others may write to: /tmp, a shared spool.
bool IsStickyForOthers(const struct stat& dir) {
  return (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
}

// The kernel's protected-links rule for a link found in `dirFd`.
bool MayFollow(int dirFd, const struct stat& link) {
  struct stat dir;
  if (fstat(dirFd, &dir) != 0) return false;
  if (!IsStickyForOthers(dir)) return true;
  return link.st_uid == geteuid() || link.st_uid == dir.st_uid;
}

// The links of /proc (/proc/self/fd/1 behind /dev/stdout) name objects, not
// paths: only the kernel can follow them.
bool IsProcDirectory(int dirFd) {
  struct statfs fs;
  return fstatfs(dirFd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

int ReadLinkAt(int dirFd, const std::string& name, std::string* target) {
  std::string buffer(4096, '\0');
  ssize_t n = readlinkat(dirFd, name.c_str(), buffer.data(), buffer.size());
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) == buffer.size()) return ENAMETOOLONG;
  buffer.resize(static_cast<std::size_t>(n));
  *target = buffer;
  return 0;
}

// Errors of the walk: a directory on the way that is missing is a path not
// found, whatever the name.
int WalkError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return OsNoteFailure(kPathNotFound, err, "");
    default: return ErrorNumberFor(err, "");
  }
}

// Takes the next name of the walk: a directory to enter, a link to follow,
// or the last name, which ends the walk.
struct Walk {
  int Dir = -1;
  std::vector<std::string> Names;
  int Links = 0;
};

// The name was swapped for something else between the look at it and its
// use (EINVAL: a link is no link any more; ENOTDIR, ELOOP: a directory is a
// link now; ENOENT: it is being replaced): it is looked at once more. Each
// look counts as a link followed, so that a name swapped for ever still
// ends the walk with too many links.
int LookAgain(Walk& walk, const std::string& name, int err) {
  if (err != EINVAL && err != ENOTDIR && err != ELOOP && err != ENOENT) return err;
  if (++walk.Links > kMaxLinks) return kLinkLoop;
  walk.Names.push_back(name);
  return 0;
}

// Follows the link `name` of the walk's directory; 0 or an errno.
int FollowLink(Walk& walk, const std::string& name, const struct stat& link) {
  if (!MayFollow(walk.Dir, link)) return EACCES;
  if (++walk.Links > kMaxLinks) return kLinkLoop;
  std::string target;
  int err = ReadLinkAt(walk.Dir, name, &target);
  if (err != 0) return LookAgain(walk, name, err);
  if (target.empty()) return ENOENT;
  if (target.front() == '/') {
    int root = OpenDirectory(AT_FDCWD, "/", true);
    if (root < 0) return errno;
    close(walk.Dir);
    walk.Dir = root;
  }
  PushNames(target, &walk.Names);
  return 0;
}

// Enters the directory `name` of the walk's directory; 0 or an errno.
int EnterDirectory(Walk& walk, const std::string& name, bool follow) {
  int next = OpenDirectory(walk.Dir, name.c_str(), follow);
  if (next < 0) return errno;
  close(walk.Dir);
  walk.Dir = next;
  return 0;
}

// One step of the walk: 0 to go on, an errno to stop, or -1 when `name` is
// the last name and the place is found.
int Step(Walk& walk, const std::string& name, OsPlace* place) {
  if (name.empty() || name == ".") return 0;
  bool last = walk.Names.empty();
  // Most names on the way are plain directories: an open that follows no
  // link enters one in a single call. Anything else (a link, a name that
  // is missing or no directory) is looked at below, as if this open had
  // never been tried.
  if (!last && EnterDirectory(walk, name, false) == 0) return 0;
  struct stat st;
  if (fstatat(walk.Dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || !last) return errno;
    place->Name = name;  // to be created here
    return -1;
  }
  if (S_ISLNK(st.st_mode)) {
    if (!IsProcDirectory(walk.Dir)) return FollowLink(walk, name, st);
    if (!last) return EnterDirectory(walk, name, true);
    place->Name = name;
    place->FollowLast = true;
    return -1;
  }
  if (last) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    place->Name = name;
    return -1;
  }
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  int err = EnterDirectory(walk, name, false);
  return err == 0 ? 0 : LookAgain(walk, name, err);
}

}  // namespace

int OsFindPlace(std::string_view path, OsPlace* place) {
  *place = OsPlace{};
  if (path.empty() || NameHasNul(path)) return OsNoteFailure(kFileNotFound, ENOENT, "");
  Walk walk;
  walk.Dir = OpenDirectory(AT_FDCWD, path.front() == '/' ? "/" : ".", true);
  if (walk.Dir < 0) return WalkError(errno);
  PushNames(path, &walk.Names);
  while (!walk.Names.empty()) {
    std::string name = std::move(walk.Names.back());
    walk.Names.pop_back();
    int err = Step(walk, name, place);
    if (err == -1) {
      place->DirFd = walk.Dir;
      return 0;
    }
    if (err != 0) {
      close(walk.Dir);
      return err == kLinkLoop ? ErrorNumberFor(ELOOP, "") : WalkError(err);
    }
  }
  // The path ended in a directory ("/", "dir/", "."): no file can be written.
  close(walk.Dir);
  return OsNoteFailure(kAccessDenied, EISDIR, "");
}

void OsLeavePlace(OsPlace* place) {
  if (place->DirFd >= 0) close(place->DirFd);
  place->DirFd = -1;
}

namespace {

// The kernel's protected FIFOs and regular files rule (fs.protected_fifos
// and fs.protected_regular at 1) for a create that finds the file open as
// `fd` there: in a sticky directory that others may write, a FIFO or
// regular file that belongs neither to the running user nor to the
// directory's owner is refused, so that nobody can plant one in /tmp for
// another user's run to write into or to hang on.
bool CreateRefused(int dirFd, int fd) {
  struct stat file, dir;
  if (fstat(fd, &file) != 0) return true;
  if (!S_ISFIFO(file.st_mode) && !S_ISREG(file.st_mode)) return false;
  // The user's own file is never refused, whatever the directory is.
  if (file.st_uid == geteuid()) return false;
  if (fstat(dirFd, &dir) != 0) return true;
  return IsStickyForOthers(dir) && file.st_uid != dir.st_uid;
}

// Opens the place's name; the descriptor, or -1 with errno set. A link put
// there since the walk is never followed, and a FIFO is opened without
// waiting for a reader (with none, ENXIO); once it is open, writes wait as
// usual. A file is emptied (O_TRUNC) only once the rule above lets it be
// written.
int OpenInPlace(const OsPlace& place, int flags, bool mayCreate) {
  int follow = place.FollowLast ? 0 : O_NOFOLLOW;
  int how = (flags & ~O_TRUNC) | follow | O_CLOEXEC | O_NONBLOCK;
  int fd;
  do {
    fd = openat(place.DirFd, place.Name.c_str(), how, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int err = 0;
  if ((mayCreate || (flags & O_CREAT) != 0) && CreateRefused(place.DirFd, fd)) err = EACCES;
  // F_SETFL takes the status flags asked for (O_APPEND) and ignores the
  // others: O_NONBLOCK goes.
  if (err == 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) err = errno;
  struct stat st;
  if (err == 0 && (flags & O_TRUNC) != 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      ftruncate(fd, 0) != 0)
    err = errno;
  if (err == 0) return fd;
  close(fd);
  errno = err;
  return -1;
}

}  // namespace

int OsOpenForWriting(std::string_view path, int flags, OsPlace* place, int* fd, bool mayCreate) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int rc = OsFindPlace(path, place);
    if (rc != 0) return rc;
    if (FaultFires(FaultKind::Open)) {
      int err = errno;
      OsLeavePlace(place);
      return ErrorNumberFor(err, "");
    }
    int got = OpenInPlace(*place, flags, mayCreate);
    if (got >= 0) {
      // A failure on it later names the file as the user named it.
      OsNameDescriptor(got, path);
      *fd = got;
      return 0;
    }
    int err = errno;
    OsLeavePlace(place);
    // A link took the name's place since the walk: walk again.
    if (err == ELOOP && !place->FollowLast) continue;
    return err == ENOENT ? OsNoteFailure(kFileNotFound, ENOENT, "") : ErrorNumberFor(err, "");
  }
  return ErrorNumberFor(ELOOP, "");
}

namespace {

bool NameHolds(const OsPlace& place, const std::string& name, int flags, int fd) {
  struct stat named, open;
  if (fstatat(place.DirFd, name.c_str(), &named, flags) != 0) return false;
  if (fstat(fd, &open) != 0) return false;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

bool OsPlaceHolds(const OsPlace& place, int fd) {
  return NameHolds(place, place.Name, place.FollowLast ? 0 : AT_SYMLINK_NOFOLLOW, fd);
}

bool OsNameInPlaceHolds(const OsPlace& place, std::string_view name, int fd) {
  return NameHolds(place, std::string(name), AT_SYMLINK_NOFOLLOW, fd);
}
