#include "build/posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "build/identity.h"

namespace {

// Error numbers of the file facilities.
constexpr int kNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpen = 4;
constexpr int kAccessDenied = 5;
constexpr int kWriteError = 101;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool NameHasNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

std::string DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

int ErrorNumberFor(int err, std::string_view path) {
  switch (err) {
    case ENOENT: return IsDirectory(DirectoryOf(path)) ? kNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpen;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kWriteError;
    default: return StoredSystemError(err);
  }
}

int OsOpen(std::string_view path, int flags, int* fd, mode_t mode) {
  // The kernel would read such a name only up to its byte 0 and open a
  // different file; it names none.
  if (NameHasNul(path)) return kNotFound;
  std::string name(path);
  int got;
  do {
    got = open(name.c_str(), flags | O_CLOEXEC, mode);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return ErrorNumberFor(errno, path);
  *fd = got;
  return 0;
}

int OsRead(int fd, void* buffer, std::size_t size, std::size_t* got) {
  ssize_t n;
  do {
    n = read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    *got = 0;
    return ErrorNumberFor(errno, "");
  }
  *got = static_cast<std::size_t>(n);
  return 0;
}

int OsReadAt(int fd, void* buffer, std::size_t size, off_t offset, std::size_t* got) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    ssize_t n = pread(fd, bytes + total, size - total, offset + static_cast<off_t>(total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *got = total;
      return ErrorNumberFor(errno, "");
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  *got = total;
  return 0;
}

int OsWriteAll(int fd, const void* buffer, std::size_t size) {
  auto* bytes = static_cast<const unsigned char*>(buffer);
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorNumberFor(errno, "");
    if (n == 0) return kWriteError;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int OsWriteAllAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  auto* bytes = static_cast<const unsigned char*>(buffer);
  while (size > 0) {
    ssize_t n = pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorNumberFor(errno, "");
    if (n == 0) return kWriteError;
    bytes += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int OsSeek(int fd, off_t offset) {
  if (lseek(fd, offset, SEEK_SET) < 0) return ErrorNumberFor(errno, "");
  return 0;
}

int OsTruncate(int fd, off_t size) {
  int rc;
  do {
    rc = ftruncate(fd, size);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return ErrorNumberFor(errno, "");
  return 0;
}

int OsClose(int fd, bool wasWritten) {
  // Linux releases the descriptor even when close() reports an error, so it
  // is never retried.
  if (close(fd) == 0 || errno == EINTR) return 0;
  return wasWritten ? kWriteError : ErrorNumberFor(errno, "");
}

int OsSync(int fd) {
  int rc;
  do {
    rc = fsync(fd);
  } while (rc < 0 && errno == EINTR);
  // Devices and pipes cannot be synced and need not be.
  if (rc < 0 && errno != EINVAL && errno != EROFS) return kWriteError;
  return 0;
}

namespace {

void FillInfo(const struct stat& st, OsFileInfo* info) {
  info->IsRegular = S_ISREG(st.st_mode);
  info->IsDirectory = S_ISDIR(st.st_mode);
  info->IsSymbolicLink = S_ISLNK(st.st_mode);
  info->Size = st.st_size;
  info->Permissions = st.st_mode & 07777;
  info->Owner = st.st_uid;
  info->Group = st.st_gid;
  info->Links = st.st_nlink;
  info->StickyDirectory = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

int OsFileInfoOf(int fd, OsFileInfo* info) {
  struct stat st;
  if (fstat(fd, &st) != 0) return ErrorNumberFor(errno, "");
  FillInfo(st, info);
  return 0;
}

bool OsPathInfo(std::string_view path, OsFileInfo* info) {
  if (path.empty() || NameHasNul(path)) return false;
  struct stat st;
  if (stat(std::string(path).c_str(), &st) != 0) return false;
  FillInfo(st, info);
  return true;
}

bool OsLinkInfo(std::string_view path, OsFileInfo* info) {
  if (path.empty() || NameHasNul(path)) return false;
  struct stat st;
  if (lstat(std::string(path).c_str(), &st) != 0) return false;
  FillInfo(st, info);
  return true;
}

bool OsLinkTarget(std::string_view path, std::string* target) {
  if (NameHasNul(path)) return false;
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = readlink(std::string(path).c_str(), buffer.data(), buffer.size());
  if (n < 0) return false;
  buffer.resize(static_cast<std::size_t>(n));
  *target = buffer;
  return true;
}

int OsMayWrite(std::string_view path) {
  if (faccessat(AT_FDCWD, std::string(path).c_str(), W_OK, AT_EACCESS) == 0) return 0;
  return ErrorNumberFor(errno, path);
}

bool OsMayCreateIn(std::string_view dir) {
  return faccessat(AT_FDCWD, std::string(dir).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

uid_t OsEffectiveUser() { return geteuid(); }

mode_t OsNewFileMode() {
  // umask() can only be read by setting it; it is put back at once.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int OsCreateUnique(std::string_view dir, int* fd, std::string* path) {
  std::string name(dir);
  if (name.empty() || name.back() != '/') name += '/';
  // mkostemp picks the letters at random and creates with O_EXCL.
  name += ".quip-new-XXXXXX";
  int got = mkostemp(name.data(), O_CLOEXEC);
  if (got < 0) return ErrorNumberFor(errno, name);
  *fd = got;
  *path = name;
  return 0;
}

int OsSetOwnerAndMode(int fd, uid_t owner, gid_t group, bool changeOwner, mode_t mode) {
  if (changeOwner && fchown(fd, owner, group) != 0) return ErrorNumberFor(errno, "");
  if (fchmod(fd, mode) != 0) return ErrorNumberFor(errno, "");
  return 0;
}

int OsRename(std::string_view from, std::string_view to, bool* refused) {
  *refused = false;
  if (rename(std::string(from).c_str(), std::string(to).c_str()) == 0) return 0;
  int err = errno;
  *refused = err == EPERM || err == EACCES || err == EXDEV || err == EBUSY;
  return ErrorNumberFor(err, to);
}

void OsRemove(std::string_view path) { unlink(std::string(path).c_str()); }

void OsSyncDirectory(std::string_view dir) {
  int fd = open(std::string(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

namespace {
sigset_t gHeldSignals;
}

void OsHoldSignals() {
  sigemptyset(&gHeldSignals);
  sigaddset(&gHeldSignals, SIGINT);
  sigaddset(&gHeldSignals, SIGTERM);
  sigaddset(&gHeldSignals, SIGHUP);
  sigprocmask(SIG_BLOCK, &gHeldSignals, nullptr);
}

void OsReleaseSignals() { sigprocmask(SIG_UNBLOCK, &gHeldSignals, nullptr); }

bool OsIsTerminal(int fd) { return isatty(fd) == 1; }

std::string OsRealPath(std::string_view path) {
  if (NameHasNul(path)) return {};
  char* resolved = realpath(std::string(path).c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  free(resolved);
  return result;
}

bool OsOpenDirectory(std::string_view path, OsDirectory* dir) {
  if (NameHasNul(path)) return false;
  dir->Handle = opendir(std::string(path).c_str());
  return dir->Handle != nullptr;
}

bool OsNextDirectoryName(OsDirectory* dir, std::string* name) {
  struct dirent* entry = readdir(static_cast<DIR*>(dir->Handle));
  if (entry == nullptr) return false;
  *name = entry->d_name;
  return true;
}

void OsCloseDirectory(OsDirectory* dir) {
  if (dir->Handle != nullptr) closedir(static_cast<DIR*>(dir->Handle));
  dir->Handle = nullptr;
}
