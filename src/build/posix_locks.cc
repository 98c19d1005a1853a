// Advisory locks on open file descriptions (fcntl's F_OFD_* locks): they
// belong to the open file, not to the process, so a duplicate descriptor
// keeps them and closing any other descriptor of the file does not drop
// them; they also work over NFS. Every run of either program takes them the
// same way, so runs that overlap wait for each other.
#include <errno.h>
#include <fcntl.h>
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

}  // namespace

int OsLock(int fd, bool exclusive, OsLockRange range, double seconds, bool* timedOut) {
  *timedOut = false;
  if (FaultFires(FaultKind::Lock)) return ErrorNumberFor(errno, "");
  struct flock lock = LockFor(exclusive ? F_WRLCK : F_RDLCK, range);
  // A waiting F_OFD_SETLKW can only be bounded by a timer signal, which the
  // program would have to take from its caller's disposition; trying again
  // every few milliseconds bounds the wait without one. A lock is held for a
  // few milliseconds at a time, except by an update while it counts. The
  // clock is read only once a lock is refused: most are granted at once.
  double deadline = -1;
  long pauseNs = 1000000;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    // A file system without locks (some network and FUSE ones) cannot
    // keep runs apart; the run goes on as it would without them.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return ErrorNumberFor(errno, "");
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

void OsUnlock(int fd, OsLockRange range) {
  struct flock lock = LockFor(F_UNLCK, range);
  fcntl(fd, F_OFD_SETLK, &lock);
}
