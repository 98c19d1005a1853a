// Locks that keep runs of the programs that overlap from changing the same
// file at once (the POSIX layer's advisory locks).
#pragma once

#include <string_view>

#include "build/posix_files.h"

/// How long a run waits for a lock another run holds.
inline constexpr int kLockWaitSeconds = 10;

/// Takes the lock on the open file named `path`. A lock not granted within
/// `seconds` (what is left of kLockWaitSeconds for a caller that has waited
/// part of them already) ends the run through FailWith, naming the file; a
/// file system without locks counts as granting it. 0 or the error number.
int LockOrFail(int fd, std::string_view path, bool exclusive, OsLockRange range,
               double seconds = kLockWaitSeconds);

/// Ends the run as a lock not granted in time does.
[[noreturn]] void FailInUse(std::string_view path);

/// Opens the file named `path` for writing (OsOpenForWriting with `flags`
/// and `mayCreate`) and takes the exclusive lock `range` on it. Should a
/// rename have put another file under the name by the time the lock comes
/// (runs that overlap replace a configuration again and again; an editor
/// may save a message so), that file is opened and locked instead, however
/// often, all within the one kLockWaitSeconds. On success `place` is where
/// the file is. 0 or the error number; kFileNotFound when no file is there.
int OpenLocked(std::string_view path, int flags, OsLockRange range, OsPlace* place, int* fd,
               bool mayCreate = false);
