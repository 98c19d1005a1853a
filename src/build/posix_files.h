// The POSIX file layer: the only code above the kernel's file calls.
//
// Every routine returns 0 on success or the program's error number on
// failure (the numbers of the file facilities: 2 not found, 3 path not
// found, 5 access denied, 101 write error, ...). errno is read and
// translated here, the moment a call fails, and never above this layer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Translates a failed call's errno into the program's error number. `path`
/// is the name the call was given: ENOENT is 2 when its directory exists,
/// else 3.
int ErrorNumberFor(int err, std::string_view path);

/// True when the name holds a byte 0: such a name names no file.
bool NameHasNul(std::string_view name);

/// Opens `path` with open(2) flags; on success stores the descriptor.
int OsOpen(std::string_view path, int flags, int* fd, mode_t mode = 0666);

/// Reads up to `size` bytes; `*got` is 0 at the end of the file. Interrupted
/// reads are restarted.
int OsRead(int fd, void* buffer, std::size_t size, std::size_t* got);

/// Reads up to `size` bytes at `offset`, retrying until the end of the file.
int OsReadAt(int fd, void* buffer, std::size_t size, off_t offset, std::size_t* got);

/// Writes all `size` bytes, retrying short writes; the errno of the retry
/// that fails decides (ENOSPC, EDQUOT and EFBIG give 101; a write that
/// stores nothing without an errno gives 101).
int OsWriteAll(int fd, const void* buffer, std::size_t size);

/// Writes all bytes at `offset`.
int OsWriteAllAt(int fd, const void* buffer, std::size_t size, off_t offset);

int OsSeek(int fd, off_t offset);
int OsTruncate(int fd, off_t size);
/// A failing close() of a file that was written counts as a failed write-out
/// (101); for a file that was only read its own number.
int OsClose(int fd, bool wasWritten);
int OsSync(int fd);

struct OsFileInfo {
  bool IsRegular = false;
  bool IsDirectory = false;
  bool IsSymbolicLink = false;  // only from OsLinkInfo
  off_t Size = 0;
  mode_t Permissions = 0;  // the permission bits, 07777
  uid_t Owner = 0;
  gid_t Group = 0;
  nlink_t Links = 0;
  bool StickyDirectory = false;
};

/// fstat(2) of an open descriptor.
int OsFileInfoOf(int fd, OsFileInfo* info);

/// stat(2) of a path, following symbolic links; false when it fails.
bool OsPathInfo(std::string_view path, OsFileInfo* info);

/// lstat(2): the path itself, a symbolic link not followed.
bool OsLinkInfo(std::string_view path, OsFileInfo* info);

/// The target of a symbolic link, as stored in it; false when it is none.
bool OsLinkTarget(std::string_view path, std::string* target);

/// Whether this process may write the file (effective ids, as open() would
/// decide); 0 or the error number.
int OsMayWrite(std::string_view path);

/// Whether this process may create entries in the directory.
bool OsMayCreateIn(std::string_view dir);

/// The process's effective user id.
uid_t OsEffectiveUser();

/// The permission bits a newly created file gets: 0666 less the umask.
mode_t OsNewFileMode();

/// Creates a new file in `dir` with an unpredictable name, exclusively (an
/// existing name, a symbolic link included, is never opened).
int OsCreateUnique(std::string_view dir, int* fd, std::string* path);

/// fchown(2) then fchmod(2): ownership first, since changing it clears
/// set-id bits.
int OsSetOwnerAndMode(int fd, uid_t owner, gid_t group, bool changeOwner, mode_t mode);

/// rename(2): 0, or the error number. `*refused` tells a rename the file
/// system will not make here (a sticky directory, another device, a busy
/// target) from a failure.
int OsRename(std::string_view from, std::string_view to, bool* refused);

void OsRemove(std::string_view path);

/// fsync(2) of a directory, so a rename in it is durable. Failures are
/// ignored: the rename itself has happened.
void OsSyncDirectory(std::string_view dir);

/// Holds SIGINT, SIGTERM and SIGHUP until OsReleaseSignals; a signal that
/// arrives meanwhile acts when released.
void OsHoldSignals();
void OsReleaseSignals();

/// True when the descriptor is a terminal.
bool OsIsTerminal(int fd);

/// realpath(3); empty when it fails.
std::string OsRealPath(std::string_view path);

/// The directory part of a name: everything before its last "/", "/" for a
/// name directly under the root, "." for a name without "/".
std::string DirectoryOf(std::string_view path);

/// Reading the names of a directory's entries.
struct OsDirectory {
  void* Handle = nullptr;
};
bool OsOpenDirectory(std::string_view path, OsDirectory* dir);
/// The next entry's name; false after the last one.
bool OsNextDirectoryName(OsDirectory* dir, std::string* name);
void OsCloseDirectory(OsDirectory* dir);
