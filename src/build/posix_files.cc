/*
 * Wraps the POSIX file calls so that callers get the program's error numbers instead of errno. A
 * failure goes through ErrorNumberFor when a path is at hand and through DescriptorError when only
 * a descriptor is; both translate the errno and note it for OsTakeFailure. OsOpen and OsDuplicate
 * register a descriptor's name and OsClose drops it, which is how a failed read or write can still
 * name its file. The queries that return bool or a string note no failure.
 */
#include "build/posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "build/error_numbers.h"
#include "build/fault_seam.h"
#include "build/identity.h"
#include "build/posix_failure.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FillInfo(const struct stat& st, OsFileInfo* info) {
  info->IsRegular = S_ISREG(st.st_mode);
  info->IsDirectory = S_ISDIR(st.st_mode);
  info->Size = st.st_size;
  info->Permissions = st.st_mode & 07777;
  info->Owner = st.st_uid;
  info->Group = st.st_gid;
  info->Links = st.st_nlink;
  info->Device = st.st_dev;
  info->Inode = st.st_ino;
}

}  // namespace

bool NameHasNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

// An empty `dir` gives "/name", in the root; the current directory has to be passed as ".", the
// form DirectoryOf returns.
std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".". A slash at the end is not stripped first, so
// "a/b/" gives "a/b".
std::string DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

namespace {

int TranslateError(int err, std::string_view path) {
  switch (err) {
    // ENOENT does not tell whether the file or its directory is missing, so the directory is
    // looked up: "x/y" gives 2 when x is a directory, otherwise 3. An empty path is judged by ".".
    case ENOENT: return IsDirectory(DirectoryOf(path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskWriteError;
    default: return StoredSystemError(err);
  }
}

// A failed call on a descriptor: noted with the name it was opened by.
int DescriptorError(int err, int fd) {
  return OsNoteFailure(TranslateError(err, ""), err, OsDescriptorName(fd));
}

}  // namespace

int ErrorNumberFor(int err, std::string_view path) {
  return OsNoteFailure(TranslateError(err, path), err, path);
}

int OsOpen(std::string_view path, int flags, int* fd, mode_t mode) {
  // The kernel would read such a name only up to its byte 0 and open a
  // different file; it names none.
  if (NameHasNul(path)) return OsNoteFailure(kFileNotFound, ENOENT, path);
  // Asked once per call and outside the retry loop, so a call restarted after EINTR counts once. A
  // fired fault has set errno and takes the same way out as a real failure.
  if (FaultFires(FaultKind::Open)) return ErrorNumberFor(errno, path);
  std::string name(path);
  int got;
  do {
    got = open(name.c_str(), flags | O_CLOEXEC, mode);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return ErrorNumberFor(errno, path);
  *fd = got;
  OsNameDescriptor(got, path);
  return 0;
}

int OsRead(int fd, void* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  if (FaultFires(FaultKind::Read)) return DescriptorError(errno, fd);
  ssize_t n;
  do {
    // One successful read is enough, so `*got` may be less than `size`; 0 with a result of 0 is
    // the end of the file.
    n = read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return DescriptorError(errno, fd);
  *got = static_cast<std::size_t>(n);
  return 0;
}

int OsReadAt(int fd, void* buffer, std::size_t size, off_t offset, std::size_t* got) {
  *got = 0;
  if (FaultFires(FaultKind::Read)) return DescriptorError(errno, fd);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    // Unlike OsRead, this goes on until the buffer is full or the file ends, and pread leaves the
    // file's position where it was. After an error `*got` still tells how many bytes arrived.
    ssize_t n = pread(fd, bytes + total, size - total, offset + static_cast<off_t>(total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *got = total;
      return DescriptorError(errno, fd);
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  *got = total;
  return 0;
}

namespace {

// Writes at `offset`, or at the file's position when it is negative.
int WriteAll(int fd, const void* buffer, std::size_t size, off_t offset) {
  if (FaultFires(FaultKind::Write)) return DescriptorError(errno, fd);
  auto* bytes = static_cast<const unsigned char*>(buffer);
  while (size > 0) {
    // A short write is continued: 10 bytes at offset 100 of which 6 are stored leave 4 for offset
    // 106. Without an offset the kernel moves the position itself.
    ssize_t n = offset < 0 ? write(fd, bytes, size) : pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DescriptorError(errno, fd);
    // Nothing stored and no error would repeat forever. There is no errno to note, so 0 is noted
    // and the failure's text comes from the error number.
    if (n == 0) return OsNoteFailure(kDiskWriteError, 0, OsDescriptorName(fd));
    bytes += n;
    if (offset >= 0) offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

int OsWriteAll(int fd, const void* buffer, std::size_t size) {
  return WriteAll(fd, buffer, size, -1);
}

int OsWriteAllAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  return WriteAll(fd, buffer, size, offset);
}

int OsTruncate(int fd, off_t size) {
  if (FaultFires(FaultKind::Truncate)) return DescriptorError(errno, fd);
  int rc;
  do {
    rc = ftruncate(fd, size);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return DescriptorError(errno, fd);
  return 0;
}

int OsClose(int fd, bool wasWritten) {
  // Linux releases the descriptor even when close() reports an error, so it
  // is never retried.
  bool injected = FaultFires(FaultKind::Close);
  // Kept before close() can overwrite it. An injected fault still closes the descriptor, so none
  // leaks.
  int err = errno;
  int rc = close(fd);
  int result = 0;
  if (injected || (rc != 0 && errno != EINTR)) {
    if (!injected) err = errno;
    // A delayed write error may show only at close, so a written file reports a write error
    // whatever the errno.
    result = wasWritten ? OsNoteFailure(kDiskWriteError, err, OsDescriptorName(fd))
                        : DescriptorError(err, fd);
  }
  // Forgotten only after the failure was noted with the name; the next open may get the same
  // descriptor number.
  OsForgetDescriptor(fd);
  return result;
}

int OsSync(int fd) {
  if (FaultFires(FaultKind::Sync))
    return OsNoteFailure(kDiskWriteError, errno, OsDescriptorName(fd));
  int rc;
  do {
    rc = fsync(fd);
  } while (rc < 0 && errno == EINTR);
  // Devices and pipes cannot be synced and need not be.
  if (rc < 0 && errno != EINVAL && errno != EROFS)
    return OsNoteFailure(kDiskWriteError, errno, OsDescriptorName(fd));
  return 0;
}

int OsDuplicate(int fd, int* copy) {
  int got = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (got < 0) return DescriptorError(errno, fd);
  *copy = got;
  // The view points into the slot of `fd`; the copy has another number and so another slot, and
  // the view stays valid while it is assigned.
  std::string_view name = OsDescriptorName(fd);
  if (!name.empty()) OsNameDescriptor(got, name);
  return 0;
}

int OsFileInfoOf(int fd, OsFileInfo* info) {
  struct stat st;
  if (fstat(fd, &st) != 0) return DescriptorError(errno, fd);
  FillInfo(st, info);
  return 0;
}

bool OsPathInfo(std::string_view path, OsFileInfo* info) {
  if (path.empty() || NameHasNul(path)) return false;
  struct stat st;
  // stat follows links, so a link that leads nowhere counts as absent.
  if (stat(std::string(path).c_str(), &st) != 0) return false;
  FillInfo(st, info);
  return true;
}

bool OsSameFile(const OsFileInfo& a, const OsFileInfo& b) {
  // An inode number is unique only within its device, so both must match.
  return a.Device == b.Device && a.Inode == b.Inode;
}

bool OsIsTerminal(int fd) { return isatty(fd) == 1; }

std::string OsRealPath(std::string_view path) {
  if (NameHasNul(path)) return {};
  // With a null buffer realpath allocates the result, which must be freed here. An empty string
  // tells the caller that the path did not resolve.
  char* resolved = realpath(std::string(path).c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  free(resolved);
  return result;
}

mode_t OsNewFileMode() {
  // umask() can only be read by setting it; it is put back at once.
  mode_t mask = umask(0);
  umask(mask);
  // A umask of 022 gives 0644.
  return 0666 & ~mask;
}

bool OsOpenDirectory(std::string_view path, OsDirectory* dir) {
  if (NameHasNul(path)) return false;
  dir->Handle = opendir(std::string(path).c_str());
  return dir->Handle != nullptr;
}

bool OsNextDirectoryName(OsDirectory* dir, std::string* name) {
  // The end of the directory and a failed read both give false. "." and ".." are returned like
  // other names.
  struct dirent* entry = readdir(static_cast<DIR*>(dir->Handle));
  if (entry == nullptr) return false;
  *name = entry->d_name;
  return true;
}

void OsCloseDirectory(OsDirectory* dir) {
  if (dir->Handle != nullptr) closedir(static_cast<DIR*>(dir->Handle));
  // Makes a second close do nothing.
  dir->Handle = nullptr;
}

bool OsNamesTerminal(std::string_view path) {
  if (path.empty() || NameHasNul(path)) return false;
  std::string name(path);
  struct stat st;
  // Anything but a character device is turned away before the open, which could otherwise have
  // effects on a pipe or file.
  if (stat(name.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // O_NOCTTY keeps the terminal from becoming the controlling one, and O_NONBLOCK keeps the open
  // from waiting for a line to be ready.
  int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool terminal = isatty(fd) == 1;
  close(fd);
  return terminal;
}
