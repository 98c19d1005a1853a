#include "files/file_lock.h"

#include "run/run_control.h"

void FailInUse(std::string_view path) {
  FailWith("\"", path, "\" is in use by another run; gave up after 10 seconds");
}

int LockOrFail(int fd, std::string_view path, bool exclusive, OsLockRange range, double seconds) {
  bool timedOut = false;
  int rc = OsLock(fd, exclusive, range, seconds, &timedOut);
  if (timedOut) FailInUse(path);
  return rc;
}
