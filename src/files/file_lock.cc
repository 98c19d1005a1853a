#include "files/file_lock.h"

#include "run/run_control.h"

int LockOrFail(int fd, std::string_view path, bool exclusive, OsLockRange range) {
  bool timedOut = false;
  int rc = OsLock(fd, exclusive, range, kLockWaitSeconds, &timedOut);
  if (timedOut) FailWith("\"", path, "\" is in use by another run; gave up after 10 seconds");
  return rc;
}
