// Rewriting a file whole without ever losing its old contents.
//
// The new contents go to a new file in the directory of the file they
// replace, made with an unpredictable name and exclusive creation; it is
// flushed to disk and renamed over the old file, so that a failure at any
// point leaves the old file byte for byte as it was. The old file's
// permission bits, owner and group are kept. Where that cannot be done
// faithfully (the directory may not be written to, the owner cannot be kept,
// the file has other hard links, the rename is refused) the file is
// rewritten in place instead. The empty name (standard output) and names
// that are not regular files (devices, FIFOs) are written directly.
#pragma once

#include <string>
#include <string_view>

struct Rewrite {
  bool Replacing = false;  // the contents go to NewPath, renamed over Target
  std::string Target;      // the file finally written, symbolic links followed
  std::string NewPath;
};

/// Opens the file that receives the new contents: the new file of a
/// replacement, or the named file itself, emptied. 0 or the error number.
/// SIGINT, SIGTERM and SIGHUP are held while a new file exists.
int BeginRewrite(std::string_view name, Rewrite* rewrite, int* fd);

/// Closes the descriptor and, for a replacement, syncs it and renames it over
/// the target. On a failure the new file is removed and the old one stays.
/// 0 or the error number.
int FinishRewrite(Rewrite* rewrite, int fd);

/// Removes the new file of a replacement that has not finished; called on
/// every way out of the process.
void DiscardPendingRewrite();
