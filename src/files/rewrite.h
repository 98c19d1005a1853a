// Rewriting a file whole without ever losing its old contents, and without
// ever writing a file other than the one the user named.
//
// The name is followed as the protected-links rule would follow it, and an
// existing file is opened and locked against every other writer from the
// start (BeginRewrite) to the end (FinishRewrite); before the new contents
// go in, the name must still lead to that file.
//
// The new contents are collected first and then go to a new file in the
// directory of the file they replace, made with an unpredictable name and
// exclusive creation, flushed to disk and renamed over the old file, so that
// a failure at any point leaves the old file byte for byte as it was. The
// old file's owner, group, permission bits, access control lists and
// extended attributes are kept. Where that cannot be done faithfully (the
// directory may not be written to, a sticky directory forbids the rename,
// an attribute cannot be kept, the file has other hard links, the rename is
// refused) the file is rewritten in place instead, as safely: its old bytes
// are kept in memory, the space for the new ones taken before the first old
// byte changes, and on any failure the old bytes and length are put back.
// The empty name (standard output) and names that are not regular files
// (devices, FIFOs) are written directly.
//
// A cache (the recent taglines), rewritten on every draw that uses it, is
// different in three ways: a missing file is created empty and locked
// before it is read, so that runs that overlap, the first ones included,
// each add to what the one before them wrote; it is always rewritten in
// place, as a file that another user cannot be reading from an old name,
// and whose readers hold it shared (OsLockRange::Contents) as a compiled
// configuration's do, so that none reads half of it: a replacement by a
// new file costs a file system several times what the rest of a draw does
// (a new inode, and the blocks of the old one freed); and nothing is
// flushed to disk, as losing a cache to a crash costs nothing (a torn one
// reads as damaged, and is made anew).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "build/posix_files.h"

enum class RewriteWay : std::uint8_t { Direct, Replace, InPlace };

enum class RewriteOf : std::uint8_t { UserFile, Cache };

struct Rewrite {
  std::string Path;  // as the user named it
  RewriteWay Way = RewriteWay::Direct;
  OsPlace Place;      // Replace, InPlace: where the file is
  int TargetFd = -1;  // the existing file, open and locked; -1 when it is new
  int DirectFd = -1;  // Direct: the descriptor written
  bool OwnsDirectFd = false;
  std::string Bytes;    // Replace, InPlace: the new contents
  std::string NewName;  // Replace: the new file, while it exists
  off_t KeptWhole = 0;  // InPlace: an old file up to this size is kept whole
  RewriteOf Of = RewriteOf::UserFile;
};

/// Starts rewriting the file `path`: finds it, and opens and locks it when
/// it exists, or for a cache once it is created (a lock not granted within
/// kLockWaitSeconds ends the run through FailWith). Nothing is changed yet.
/// Rewritten in place, an old file of at most `keptWhole` bytes (the largest
/// the file is meant to be) is kept whole in memory, so that a failure puts
/// all of it back; of a larger one only the bytes written over are kept. 0
/// or the error number; an existing file the user may not write gives 5, and
/// so does a cache that is not a regular file. A run that may create the
/// file (`mayCreate`) opens it as OsOpenForWriting says, under the
/// protected FIFOs and regular files rule.
int BeginRewrite(std::string_view path, off_t keptWhole, Rewrite* rewrite,
                 RewriteOf of = RewriteOf::UserFile, bool mayCreate = false);

/// The descriptor of the existing file, for reading what is there; -1 when
/// the file is new or written directly.
int RewriteTarget(const Rewrite& rewrite);

/// Adds bytes to the new contents (written directly for a device or standard
/// output). 0 or the error number.
int RewriteWrite(Rewrite* rewrite, std::string_view bytes);

/// Puts the new contents in place and releases the file. When the name no
/// longer leads to the file that was opened, nothing is written and the run
/// ends through FailWith. 0 or the error number; on a failure the old file
/// is as it was.
int FinishRewrite(Rewrite* rewrite);

/// Releases the file without writing anything.
void AbandonRewrite(Rewrite* rewrite);

/// Removes the new file of a replacement that has not finished; called on
/// every way out of the process.
void DiscardPendingRewrite();
