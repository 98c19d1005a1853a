// Advisory locks on open file descriptions (fcntl's F_OFD_* locks): they
// belong to the open file, not to the process, so a duplicate descriptor
// keeps them and closing any other descriptor of the file does not drop
// them; they also work over NFS. Every run of either program takes them the
// same way, so runs that overlap wait for each other.
//
// With each goes a BSD flock() lock of the whole file, which mail tools
// take instead, and which the kernel keeps apart from fcntl() locks: so a
// tool that locks either way is waited for, and waits in turn.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>

#include "build/fault_seam.h"
#include "build/posix_clock.h"
#include "build/posix_files.h"

namespace {

// The configuration's two locks are single bytes far beyond any record, so
// that neither covers the other and a reader of the records is never held
// up by a writer that only counts.
constexpr off_t kWritersByte = off_t{1} << 62;
constexpr off_t kContentsByte = kWritersByte + 1;

struct flock LockFor(short type, OsLockRange range) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (range == OsLockRange::Writers) lock.l_start = kWritersByte;
  if (range == OsLockRange::Contents) lock.l_start = kContentsByte;
  lock.l_len = range == OsLockRange::Whole ? 0 : 1;
  return lock;
}

// The flock() lock that goes with a lock. A flock() lock covers the whole
// file, so the writers lock of a configuration takes a shared one: it keeps
// out tools that would write the file while it is read and counted, yet
// lets draws (and tools) read it meanwhile. The contents lock, taken on the
// same descriptor when the file's own bytes are about to change, makes it
// exclusive from then until the descriptor is closed (OsLock keeps the
// shared one while it waits for that).
int FileLockFor(bool exclusive, OsLockRange range) {
  if (range == OsLockRange::Writers) return LOCK_SH;
  return exclusive ? LOCK_EX : LOCK_SH;
}

// A try that found the lock held by another.
constexpr int kHeld = -1;

// Why a lock was not granted: kHeld, an errno, or 0 for a file system
// without locks (some network and FUSE ones), which cannot keep runs apart:
// the run goes on as it would without them.
int Refusal(int err) {
  if (err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS) return 0;
  if (err == EAGAIN || err == EACCES || err == EINTR) return kHeld;
  return err;
}

int TryRangeLock(int fd, const struct flock& lock) {
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : Refusal(errno);
}

int TryFileLock(int fd, int operation) {
  return flock(fd, operation | LOCK_NB) == 0 ? 0 : Refusal(errno);
}

}  // namespace

int OsLock(int fd, bool exclusive, OsLockRange range, double seconds, bool* timedOut) {
  *timedOut = false;
  if (FaultFires(FaultKind::Lock)) return ErrorNumberFor(errno, "");
  struct flock lock = LockFor(exclusive ? F_WRLCK : F_RDLCK, range);
  int operation = FileLockFor(exclusive, range);
  // A waiting F_OFD_SETLKW or flock() can only be bounded by a timer
  // signal, which the program would have to take from its caller's
  // disposition; trying again every few milliseconds bounds the wait
  // without one. A lock is held for a few milliseconds at a time, except by
  // an update while it counts. The clock is read only once a lock is
  // refused: most are granted at once. The fcntl() lock comes first, as
  // mail tools that take both take them, and is kept while the other is
  // waited for.
  double deadline = -1;
  long pauseNs = 1000000;
  bool ranged = false;
  for (;;) {
    int rc = ranged ? 0 : TryRangeLock(fd, lock);
    ranged = rc == 0;
    if (ranged) rc = TryFileLock(fd, operation);
    if (rc == 0) return 0;
    if (rc != kHeld) return ErrorNumberFor(rc, "");
    // flock() changes a lock by giving it up first: a refused change from
    // the writers lock's shared one to the contents lock's exclusive one
    // has left the descriptor without either. The shared one is taken
    // again, so that no tool gets in while the exclusive one is waited for.
    if (ranged && range == OsLockRange::Contents && operation == LOCK_EX) TryFileLock(fd, LOCK_SH);
    double now = MonotonicSeconds();
    if (deadline < 0) deadline = now + seconds;
    if (now >= deadline) {
      *timedOut = true;
      return 0;
    }
    struct timespec pause = {0, pauseNs};
    nanosleep(&pause, nullptr);
    if (pauseNs < 20000000) pauseNs *= 2;
  }
}
