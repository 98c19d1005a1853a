/*
 * Takes advisory locks under one time limit: the open is repeated until the locked descriptor is
 * still the file its path names, and a timeout ends the run instead of returning.
 */
#include "files/file_lock.h"

#include <string>

#include "build/posix_clock.h"
#include "run/run_control.h"

void FailInUse(std::string_view path) {
  FailWith("\"", path,
           "\" is in use by another run; gave up after " + std::to_string(kLockWaitSeconds) +
               " seconds");
}

int LockOrFail(int fd, std::string_view path, bool exclusive, OsLockRange range, double seconds) {
  bool timedOut = false;
  int rc = OsLock(fd, exclusive, range, seconds, &timedOut);
  if (timedOut) FailInUse(path);
  return rc;
}

int OpenLocked(std::string_view path, int flags, OsLockRange range, OsPlace* place, int* fd,
               bool mayCreate) {
  // The clock the lock's own wait goes by (OsLock).
  const double start = MonotonicSeconds();
  for (;;) {
    double waited = MonotonicSeconds() - start;
    if (waited >= kLockWaitSeconds) FailInUse(path);
    int rc = OsOpenForWriting(path, flags, place, fd, mayCreate);
    if (rc != 0) return rc;
    // The wait gets only what is left: after 4 seconds spent on earlier rounds, 6 of the 10
    // remain.
    rc = LockOrFail(*fd, path, true, range, kLockWaitSeconds - waited);
    if (rc == 0 && OsPlaceHolds(*place, *fd)) return 0;
    // Released before rc is tested, so that an error return and another round both leave nothing
    // held.
    OsClose(*fd, false);
    *fd = -1;
    OsLeavePlace(place);
    if (rc != 0) return rc;
  }
}
