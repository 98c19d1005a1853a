#include "files/rewrite.h"

#include <fcntl.h>

#include "build/posix_files.h"
#include "files/error_numbers.h"

namespace {

constexpr int kMaxLinkHops = 40;

// The path of the replacement in progress, removed on any way out.
std::string gPendingNewPath;

// Follows a chain of symbolic links to the file it finally names; a relative
// target is taken from the link's own directory.
std::string FinalTarget(std::string_view name) {
  std::string path(name);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    OsFileInfo info;
    std::string target;
    if (!OsLinkInfo(path, &info) || !info.IsSymbolicLink || !OsLinkTarget(path, &target)) break;
    path = target.starts_with('/') ? target : JoinPath(DirectoryOf(path), target);
  }
  return path;
}

// Whether a sticky directory keeps this process from renaming over the file.
bool StickyForbids(const std::string& dir, const OsFileInfo& file) {
  OsFileInfo dirInfo;
  if (!OsPathInfo(dir, &dirInfo) || !dirInfo.StickyDirectory) return false;
  uid_t me = OsEffectiveUser();
  return me != 0 && file.Owner != me && dirInfo.Owner != me;
}

// Whether the file can be replaced by a new one; otherwise it is rewritten
// in place. `existing` is filled when the target exists.
bool CanReplace(const std::string& target, bool* exists, OsFileInfo* existing) {
  *exists = OsPathInfo(target, existing);
  std::string dir = DirectoryOf(target);
  if (!*exists) return OsMayCreateIn(dir);
  // A file the user may not write stays refused, as an ordinary create
  // over it would be.
  if (!existing->IsRegular || OsMayWrite(target) != 0) return false;
  if (existing->Links > 1 || !OsMayCreateIn(dir)) return false;
  return !StickyForbids(dir, *existing);
}

// Gives the new file the old one's permission bits, owner and group, or an
// ordinary new file's bits. False when the owner or group cannot be kept.
bool MatchAttributes(int fd, bool exists, const OsFileInfo& existing) {
  if (!exists) return OsSetOwnerAndMode(fd, 0, 0, false, OsNewFileMode()) == 0;
  OsFileInfo made;
  if (OsFileInfoOf(fd, &made) != 0) return false;
  bool changeOwner = made.Owner != existing.Owner || made.Group != existing.Group;
  return OsSetOwnerAndMode(fd, existing.Owner, existing.Group, changeOwner, existing.Permissions) ==
         0;
}

void EndReplacement(Rewrite* rewrite, bool removeNewFile) {
  if (removeNewFile) OsRemove(rewrite->NewPath);
  gPendingNewPath.clear();
  rewrite->Replacing = false;
  OsReleaseSignals();
}

// Starts a replacement; false when the file must be rewritten in place.
bool BeginReplacement(Rewrite* rewrite, int* fd, int* rc) {
  bool exists = false;
  OsFileInfo existing;
  if (!CanReplace(rewrite->Target, &exists, &existing)) return false;
  OsHoldSignals();
  *rc = OsCreateUnique(DirectoryOf(rewrite->Target), fd, &rewrite->NewPath);
  if (*rc != 0) {
    OsReleaseSignals();
    return true;
  }
  rewrite->Replacing = true;
  gPendingNewPath = rewrite->NewPath;
  if (MatchAttributes(*fd, exists, existing)) return true;
  OsClose(*fd, false);
  EndReplacement(rewrite, true);
  return false;
}

// Copies the finished new file over the target in place, where the rename
// was refused.
int CopyInPlace(const Rewrite& rewrite) {
  int from = -1, to = -1;
  int rc = OsOpen(rewrite.NewPath, O_RDONLY, &from);
  if (rc != 0) return rc;
  rc = OsOpen(rewrite.Target, O_WRONLY | O_TRUNC, &to);
  char buffer[64 * 1024];
  while (rc == 0) {
    std::size_t got = 0;
    rc = OsRead(from, buffer, sizeof buffer, &got);
    if (rc != 0 || got == 0) break;
    rc = OsWriteAll(to, buffer, got);
  }
  OsClose(from, false);
  if (to >= 0) {
    int closed = OsClose(to, true);
    if (rc == 0) rc = closed;
  }
  return rc;
}

}  // namespace

int BeginRewrite(std::string_view name, Rewrite* rewrite, int* fd) {
  *rewrite = Rewrite{};
  // Devices, FIFOs and pipes (also behind /dev/stdout) are written directly.
  OsFileInfo info;
  bool special = OsPathInfo(name, &info) && !info.IsRegular;
  rewrite->Target = FinalTarget(name);
  int rc = 0;
  if (!special && BeginReplacement(rewrite, fd, &rc)) return rc;
  // In place, or directly: through the name the user gave.
  return OsOpen(name, O_WRONLY | O_CREAT | O_TRUNC, fd);
}

int FinishRewrite(Rewrite* rewrite, int fd) {
  if (!rewrite->Replacing) return OsClose(fd, true);
  int synced = OsSync(fd);
  int closed = OsClose(fd, true);
  if (synced != 0 || closed != 0) {
    EndReplacement(rewrite, true);
    return kDiskWriteError;
  }
  bool refused = false;
  int rc = OsRename(rewrite->NewPath, rewrite->Target, &refused);
  if (rc != 0 && refused) rc = CopyInPlace(*rewrite);
  bool renamed = rc == 0 && !refused;
  if (renamed) OsSyncDirectory(DirectoryOf(rewrite->Target));
  EndReplacement(rewrite, !renamed);
  return rc;
}

void DiscardPendingRewrite() {
  if (!gPendingNewPath.empty()) OsRemove(gPendingNewPath);
  gPendingNewPath.clear();
}
