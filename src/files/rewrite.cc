#include "files/rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "build/error_numbers.h"
#include "build/posix_failure.h"
#include "files/file_lock.h"
#include "files/put_back.h"
#include "run/run_control.h"

namespace {

// The replacement in progress, whose new file is removed on any way out.
Rewrite* gPending = nullptr;

// A failure of the file being rewritten: where the layer knew no name for
// it (a descriptor, an entry of the directory found), it is the user's.
int Named(int rc, const Rewrite& rewrite) {
  if (rc != 0) OsNameFailure(rewrite.Path);
  return rc;
}

void UseDirect(Rewrite* rewrite, int fd, bool owned) {
  rewrite->Way = RewriteWay::Direct;
  rewrite->DirectFd = fd;
  rewrite->OwnsDirectFd = owned;
}

// Releases the file: its lock goes with the descriptor.
void EndRewrite(Rewrite* rewrite) {
  if (rewrite->TargetFd >= 0) OsClose(rewrite->TargetFd, false);
  rewrite->TargetFd = -1;
  OsLeavePlace(&rewrite->Place);
  rewrite->Bytes.clear();
}

// Opens and locks the existing file the name leads to (a cache: creates it
// first when it is missing); for a new one, finds where it goes.
int OpenExisting(Rewrite* rewrite, RewriteOf of, bool mayCreate) {
  int flags = of == RewriteOf::Cache ? O_RDWR | O_CREAT | O_NOCTTY : O_RDWR;
  int rc = OpenLocked(rewrite->Path, flags, OsLockRange::Writers, &rewrite->Place,
                      &rewrite->TargetFd, mayCreate);
  if (rc == kFileNotFound) return OsFindPlace(rewrite->Path, &rewrite->Place);
  return rc;
}

// Whether the new contents can replace the file by a rename.
bool CanReplace(const Rewrite& rewrite, const OsFileInfo& target) {
  if (rewrite.Place.FollowLast || !OsMayCreateInPlace(rewrite.Place)) return false;
  if (rewrite.TargetFd < 0) return true;
  return target.Links == 1 && !OsStickyForbidsRename(rewrite.Place, target.Owner);
}

// Whether the name still leads to the file that was opened: both at the
// place found at the start and when the name is followed again now.
bool NameStillLeadsToTarget(const Rewrite& rewrite) {
  if (!OsPlaceHolds(rewrite.Place, rewrite.TargetFd)) return false;
  OsPlace again;
  if (OsFindPlace(rewrite.Path, &again) != 0) return false;
  bool same = OsPlaceHolds(again, rewrite.TargetFd);
  OsLeavePlace(&again);
  return same;
}

[[noreturn]] void FailChanged(Rewrite* rewrite) {
  std::string path = rewrite->Path;
  EndRewrite(rewrite);
  FailWith("\"", path, "\" was changed by someone else during the update");
}

void RemoveNewFile(Rewrite* rewrite) {
  OsRemoveInPlace(rewrite->Place, rewrite->NewName);
  rewrite->NewName.clear();
  gPending = nullptr;
}

// Puts the new file in the old one's place, in one step with the last
// check: the two names are exchanged, and then what has the new file's
// name must be the file that was locked, else it is put back. (Checked
// first and renamed after, someone else's file could take the name in
// between and be replaced.) The old file goes with the new file's name.
// Where the file system cannot exchange names, the check before must do
// and the new file is renamed over the old one.
int ExchangeWithTarget(Rewrite* rewrite, bool* refused) {
  bool cannot = false;
  int rc = OsExchangeInPlace(rewrite->Place, rewrite->NewName, refused, &cannot);
  if (cannot) return OsRenameOver(rewrite->Place, rewrite->NewName, refused);
  // The name, or the new file's, has gone since the check.
  if (rc == kFileNotFound) {
    RemoveNewFile(rewrite);
    FailChanged(rewrite);
  }
  if (rc != 0) return rc;
  if (!OsNameInPlaceHolds(rewrite->Place, rewrite->NewName, rewrite->TargetFd)) {
    bool unused;
    if (OsExchangeInPlace(rewrite->Place, rewrite->NewName, &unused, &unused) == 0) {
      RemoveNewFile(rewrite);
    } else {
      // Under the new file's name is another's file now: it is left there.
      rewrite->NewName.clear();
      gPending = nullptr;
    }
    FailChanged(rewrite);
  }
  RemoveNewFile(rewrite);
  return 0;
}

// Writes the new contents to a new file and puts it in the old one's place.
// `*inPlace` is set when it must be rewritten in place after all.
int Replace(Rewrite* rewrite, bool* inPlace) {
  *inPlace = false;
  bool existed = rewrite->TargetFd >= 0;
  OsHoldSignals();
  if (existed) OsRemoveStaleNewFiles(rewrite->Place);
  int fd = -1;
  int rc = OsCreateNewFile(rewrite->Place, &rewrite->NewName, &fd);
  if (rc != 0) {
    OsReleaseSignals();
    return rc;
  }
  gPending = rewrite;
  // The bytes go in before the attributes: a write by anyone but root takes
  // the set-user-ID and set-group-ID bits and file capabilities away.
  rc = OsWriteAll(fd, rewrite->Bytes.data(), rewrite->Bytes.size());
  // Attributes that cannot be kept are no failure: the file is rewritten
  // in place instead, where it keeps them all.
  bool kept = true;
  if (rc == 0 && existed)
    kept = OsCopyAttributes(rewrite->TargetFd, fd);
  else if (rc == 0)
    rc = OsSetNewFileMode(fd);
  if (kept && rc == 0) rc = OsSync(fd);
  int closed = OsClose(fd, true);
  if (rc == 0) rc = closed;
  bool refused = false;
  if (kept && rc == 0) {
    if (existed && !NameStillLeadsToTarget(*rewrite)) {
      RemoveNewFile(rewrite);
      FailChanged(rewrite);
    }
    if (existed)
      rc = ExchangeWithTarget(rewrite, &refused);
    else
      rc = OsRenameOver(rewrite->Place, rewrite->NewName, &refused);
  }
  if (kept && rc == 0) {
    rewrite->NewName.clear();
    gPending = nullptr;
    OsSyncPlace(rewrite->Place);
  } else {
    RemoveNewFile(rewrite);
    *inPlace = existed && (!kept || refused);
    if (*inPlace) rc = 0;
  }
  OsReleaseSignals();
  return rc;
}

// Writes the new contents over the old ones in the file itself. The space
// for them is taken first, by writing the part beyond the old end; the old
// bytes they cover are kept, and put back on any failure; the file is cut to
// its new length only once every byte is written.
int RewriteInPlace(Rewrite* rewrite) {
  int fd = rewrite->TargetFd;
  int rc = LockOrFail(fd, rewrite->Path, true, OsLockRange::Contents);
  OsFileInfo info;
  if (rc == 0) rc = OsFileInfoOf(fd, &info);
  if (rc != 0) return rc;
  const std::string& now = rewrite->Bytes;
  off_t oldSize = info.Size;
  off_t newSize = static_cast<off_t>(now.size());
  off_t kept = oldSize <= rewrite->KeptWhole ? oldSize : std::min(oldSize, newSize);
  std::string old(static_cast<std::size_t>(kept), '\0');
  std::size_t got = 0;
  rc = OsReadAt(fd, old.data(), old.size(), 0, &got);
  if (rc == 0 && got != old.size()) rc = kDiskReadError;
  if (rc != 0) return rc;
  // A cache lies in the user's own directory, where the place found when
  // its lock was taken is checked again; a file the user named is followed
  // by its name once more.
  bool cache = rewrite->Of == RewriteOf::Cache;
  if (cache ? !OsPlaceHolds(rewrite->Place, fd) : !NameStillLeadsToTarget(*rewrite))
    FailChanged(rewrite);
  OsHoldSignals();
  std::size_t overlap = static_cast<std::size_t>(std::min(oldSize, newSize));
  if (newSize > oldSize) {
    rc = OsWriteAllAt(fd, now.data() + overlap, now.size() - overlap, oldSize);
    if (rc != 0) OsTruncate(fd, oldSize);
  }
  if (rc == 0) rc = OsWriteAllAt(fd, now.data(), overlap, 0);
  // Losing a cache to a crash costs nothing: it is not flushed.
  if (rc == 0 && !cache) rc = OsSync(fd);
  bool cut = false;
  if (rc == 0 && newSize < oldSize) {
    rc = OsTruncate(fd, newSize);
    cut = rc == 0;
    if (rc == 0 && !cache) rc = OsSync(fd);
  }
  // Once a larger file than was kept is cut, its end cannot come back.
  if (rc != 0 && (kept == oldSize || !cut)) PutBackBytes(fd, old, 0, oldSize);
  OsRestorePermissions(fd, info.Permissions);
  OsReleaseSignals();
  // The locks go with the descriptor, which Finish closes next.
  return rc;
}

}  // namespace

namespace {

int Begin(std::string_view path, off_t keptWhole, Rewrite* rewrite, RewriteOf of, bool mayCreate) {
  *rewrite = Rewrite{};
  rewrite->Path = std::string(path);
  rewrite->KeptWhole = keptWhole;
  rewrite->Of = of;
  if (path.empty()) {
    UseDirect(rewrite, STDOUT_FILENO, false);
    return 0;
  }
  // Devices, FIFOs and pipes (also behind /dev/stdout) are written directly.
  // A cache is only ever a regular file, as its opening finds out.
  OsFileInfo info;
  if (of == RewriteOf::UserFile && OsPathInfo(path, &info) && !info.IsRegular) {
    int fd = -1;
    OsPlace place;
    int rc = OsOpenForWriting(path, O_WRONLY, &place, &fd, mayCreate);
    OsLeavePlace(&place);
    if (rc == 0) UseDirect(rewrite, fd, true);
    return rc;
  }
  int rc = OpenExisting(rewrite, of, mayCreate);
  if (rc == 0 && rewrite->TargetFd >= 0) rc = OsFileInfoOf(rewrite->TargetFd, &info);
  if (rc == 0 && rewrite->TargetFd >= 0 && !info.IsRegular) rc = kAccessDenied;
  if (rc != 0) {
    EndRewrite(rewrite);
    return rc;
  }
  if (of == RewriteOf::Cache && rewrite->TargetFd >= 0) {
    rewrite->Way = RewriteWay::InPlace;
  } else if (CanReplace(*rewrite, info)) {
    rewrite->Way = RewriteWay::Replace;
  } else if (rewrite->TargetFd >= 0) {
    rewrite->Way = RewriteWay::InPlace;
  } else {
    // A new file where no new file may be made: the create reports why.
    OsLeavePlace(&rewrite->Place);
    int fd = -1;
    OsPlace place;
    rc = OsOpenForWriting(path, O_WRONLY | O_CREAT | O_TRUNC, &place, &fd);
    OsLeavePlace(&place);
    if (rc == 0) UseDirect(rewrite, fd, true);
  }
  return rc;
}

int Finish(Rewrite* rewrite) {
  int rc = 0;
  if (rewrite->Way == RewriteWay::Direct) {
    if (rewrite->OwnsDirectFd) rc = OsClose(rewrite->DirectFd, true);
    rewrite->DirectFd = -1;
    return rc;
  }
  bool inPlace = rewrite->Way == RewriteWay::InPlace;
  if (!inPlace) rc = Replace(rewrite, &inPlace);
  if (inPlace) rc = RewriteInPlace(rewrite);
  EndRewrite(rewrite);
  return rc;
}

}  // namespace

int BeginRewrite(std::string_view path, off_t keptWhole, Rewrite* rewrite, RewriteOf of,
                 bool mayCreate) {
  return Named(Begin(path, keptWhole, rewrite, of, mayCreate), *rewrite);
}

int RewriteTarget(const Rewrite& rewrite) { return rewrite.TargetFd; }

int RewriteWrite(Rewrite* rewrite, std::string_view bytes) {
  if (rewrite->Way == RewriteWay::Direct)
    return Named(OsWriteAll(rewrite->DirectFd, bytes.data(), bytes.size()), *rewrite);
  rewrite->Bytes.append(bytes);
  return 0;
}

int FinishRewrite(Rewrite* rewrite) { return Named(Finish(rewrite), *rewrite); }

void AbandonRewrite(Rewrite* rewrite) {
  if (rewrite->Way == RewriteWay::Direct && rewrite->OwnsDirectFd)
    OsClose(rewrite->DirectFd, false);
  rewrite->DirectFd = -1;
  EndRewrite(rewrite);
}

void DiscardPendingRewrite() {
  if (gPending != nullptr && !gPending->NewName.empty())
    OsRemoveInPlace(gPending->Place, gPending->NewName);
  gPending = nullptr;
}
