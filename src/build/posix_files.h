// The POSIX file layer: the only code above the kernel's file calls.
//
// Every routine returns 0 on success or the program's error number on
// failure (build/error_numbers.h: 2 not found, 3 path not found, 5 access
// denied, 101 write error, ...). errno is read and translated here, the
// moment a call fails, and never above this layer, which also notes what
// the system said and about which file (posix_failure.h).
//
// The routines that open, read, write, truncate, sync, close or rename a
// file, or lock it, pass the test seam of fault_seam.h first, so that a test
// can make any one of those calls fail: OsOpen, OsRead, OsReadAt,
// OsWriteAll, OsWriteAllAt, OsTruncate, OsClose, OsSync, OsOpenForWriting,
// OsCreateNewFile, OsRenameOver, OsExchangeInPlace and OsLock. The others
// pass no seam: those that only look (OsFileInfoOf, OsPathInfo,
// OsIsTerminal, OsNamesTerminal, OsRealPath, OsFindPlace, OsPlaceHolds,
// OsNameInPlaceHolds, OsMayCreateInPlace, OsStickyForbidsRename, the
// directory listing), those that change no file's bytes (OsDuplicate,
// OsCopyAttributes, OsSetNewFileMode, OsRestorePermissions), and those
// whose failure is ignored (OsRemoveStaleNewFiles, OsRemoveInPlace,
// OsSyncPlace).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Translates a failed call's errno into the program's error number, and
/// notes the failure (posix_failure.h). `path` is the name the call was
/// given: ENOENT is 2 when its directory exists, else 3.
int ErrorNumberFor(int err, std::string_view path);

/// True when the name holds a byte 0: such a name names no file.
bool NameHasNul(std::string_view name);

/// `dir`, then "/" unless `dir` already ends with one, then `name`.
std::string JoinPath(std::string_view dir, std::string_view name);

/// The directory part of a name: everything before its last "/", "/" for a
/// name directly under the root, "." for a name without "/".
std::string DirectoryOf(std::string_view path);

// ---------------------------------------------------------------------------
// Descriptors

/// Opens `path` with open(2) flags, following symbolic links as the kernel
/// does: for files that are only read. On success stores the descriptor.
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

int OsTruncate(int fd, off_t size);

/// A failing close() of a file that was written counts as a failed write-out
/// (101); for a file that was only read its own number.
int OsClose(int fd, bool wasWritten);

/// fsync(2); devices and pipes, which cannot be synced, count as synced.
int OsSync(int fd);

/// A second descriptor of the same open file (and of its locks).
int OsDuplicate(int fd, int* copy);

struct OsFileInfo {
  bool IsRegular = false;
  bool IsDirectory = false;
  off_t Size = 0;
  mode_t Permissions = 0;  // the permission bits, 07777
  uid_t Owner = 0;
  gid_t Group = 0;
  nlink_t Links = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
};

/// fstat(2) of an open descriptor.
int OsFileInfoOf(int fd, OsFileInfo* info);

/// stat(2) of a path, following symbolic links; false when it fails.
bool OsPathInfo(std::string_view path, OsFileInfo* info);

/// True when the two describe the same file (device and inode).
bool OsSameFile(const OsFileInfo& a, const OsFileInfo& b);

/// True when the descriptor is a terminal.
bool OsIsTerminal(int fd);

/// realpath(3); empty when it fails.
std::string OsRealPath(std::string_view path);

/// The permission bits a newly created file gets: 0666 less the umask.
mode_t OsNewFileMode();

// ---------------------------------------------------------------------------
// Files that are written: where they are, found as the kernel's
// protected-links rule would find them whatever the system's setting.

/// The place of a file that is written or created: the directory that holds
/// it and its name there. Symbolic links on the way, and the name itself
/// when it is one, have been followed; in a sticky directory that others may
/// write, a link was followed only when its owner is the running user or the
/// directory's owner. Name is never a symbolic link, except where the kernel
/// must follow it itself (FollowLast: the links of /proc, such as
/// /dev/stdout's /proc/self/fd/1, which name no path).
struct OsPlace {
  int DirFd = -1;  // the directory, held open: renames and checks go through it
  std::string Name;
  bool FollowLast = false;
};

/// Finds the place of `path`. A link refused by the rule gives 5; more links
/// than the kernel follows, or a loop, give 40 (ELOOP's own number); a
/// missing directory 3; a name that is a directory 5.
int OsFindPlace(std::string_view path, OsPlace* place);

/// Closes the place's directory.
void OsLeavePlace(OsPlace* place);

/// Finds the place of `path` and opens the file there with open(2) flags
/// (O_CREAT creates it there, 0666 less the umask). A link put in the
/// name's place meanwhile is never followed: the place is found again. A
/// FIFO is opened without waiting: one without a reader gives ENXIO's own
/// number (6). An open that may create the file (O_CREAT, or `mayCreate`
/// for the open that follows a create) follows the kernel's protected
/// FIFOs and regular files rule whatever the system's setting: in a
/// sticky directory that others may write, an existing FIFO or regular
/// file that belongs neither to the running user nor to the directory's
/// owner gives 5.
int OsOpenForWriting(std::string_view path, int flags, OsPlace* place, int* fd,
                     bool mayCreate = false);

/// True when the place's name is still the file open as `fd` (a rename may
/// have put another file there since it was opened).
bool OsPlaceHolds(const OsPlace& place, int fd);

/// True when `name` in the place's directory (never followed as a link) is
/// the file open as `fd`.
bool OsNameInPlaceHolds(const OsPlace& place, std::string_view name, int fd);

// ---------------------------------------------------------------------------
// Replacing a file: a new file in the place's directory, renamed over the
// place's name.

/// Whether this process may create and rename entries in the place's
/// directory.
bool OsMayCreateInPlace(const OsPlace& place);

/// Whether a sticky directory keeps this process from replacing the file of
/// that owner by a rename.
bool OsStickyForbidsRename(const OsPlace& place, uid_t fileOwner);

/// Creates a new file in the place's directory, exclusively, named after
/// the place's name with an unpredictable ending (".QUIP.CFG.Ab3xQz"), mode
/// 0600 until its attributes are set.
int OsCreateNewFile(const OsPlace& place, std::string* newName, int* fd);

/// Removes the new files of the place's name that a killed run left behind
/// (regular files of this user named as OsCreateNewFile names them). Only
/// called with the target's lock held, so none of them is another run's.
void OsRemoveStaleNewFiles(const OsPlace& place);

/// Renames `newName` over the place's name, in its directory. `*refused`
/// tells a rename the file system will not make here (a sticky directory, a
/// busy target) from a failure.
int OsRenameOver(const OsPlace& place, std::string_view newName, bool* refused);

/// Exchanges `newName` and the place's name in its directory, in one step
/// (renameat2's RENAME_EXCHANGE): afterwards `newName` names the file that
/// had the place's name. `*cannot` tells a file system or kernel that
/// cannot exchange names; `*refused` one that will not rename here (as
/// OsRenameOver).
int OsExchangeInPlace(const OsPlace& place, std::string_view newName, bool* refused, bool* cannot);

void OsRemoveInPlace(const OsPlace& place, std::string_view name);

/// fsync(2) of the place's directory, so a rename in it is durable.
/// Failures are ignored: the rename itself has happened.
void OsSyncPlace(const OsPlace& place);

/// Gives the file `to` the owner, group, permission bits, access control
/// lists and extended attributes of `from`. False when any of them cannot
/// be kept.
bool OsCopyAttributes(int from, int to);

/// Gives a new file the bits an ordinary create would (0666 less the umask).
int OsSetNewFileMode(int fd);

/// Gives a file that was written in place back the permission bits
/// `permissions` it had, should a write have taken its set-user-ID or
/// set-group-ID bit away. Only its owner may: for anyone else the kernel
/// takes them on purpose, and the failure is ignored.
void OsRestorePermissions(int fd, mode_t permissions);

// ---------------------------------------------------------------------------
// Locks: advisory open-file-description locks, shared by every run of the
// programs and held by the descriptor (and its duplicates) until closed,
// each with a BSD flock() lock of the file that tools which lock that way
// meet: exclusive for an exclusive lock of the whole file or of its
// contents, shared for a shared one and for the writers lock (which lets
// draws read while an update counts).

enum class OsLockRange : std::uint8_t {
  Whole,    // the whole file: a message being appended to
  Writers,  // a byte beyond any record: one writer of a configuration at a time
  Contents  // another: a configuration's bytes being changed in place
};

/// Takes the lock and its flock() lock, waiting at most `seconds` for both.
/// `*timedOut` tells a wait that ran out from a failure.
int OsLock(int fd, bool exclusive, OsLockRange range, double seconds, bool* timedOut);

// ---------------------------------------------------------------------------
// Signals

/// Holds every signal whose default action ends the process and that can be
/// blocked, until the matching OsReleaseSignals; holds nest. A signal that
/// arrives meanwhile acts when the last hold is released. Taken while a file
/// is changed, so that no signal leaves it half written.
void OsHoldSignals();
void OsReleaseSignals();

// ---------------------------------------------------------------------------
// Directories

/// Reading the names of a directory's entries.
struct OsDirectory {
  void* Handle = nullptr;
};
bool OsOpenDirectory(std::string_view path, OsDirectory* dir);
/// The next entry's name; false after the last one.
bool OsNextDirectoryName(OsDirectory* dir, std::string* name);
void OsCloseDirectory(OsDirectory* dir);

/// True when the path names a terminal. Only a character device is opened to
/// ask, for writing (as the caller is about to), without becoming the
/// controlling terminal and without waiting; nothing is written.
bool OsNamesTerminal(std::string_view path);
