#include "build/posix_clock.h"

#include <sys/time.h>
#include <time.h>

TimeOfDay LocalTimeOfDay() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  TimeOfDay t;
  t.Hours = local.tm_hour;
  t.Minutes = local.tm_min;
  // A leap second shows as 60; the PC clock never does.
  t.Seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  t.Hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return t;
}

std::uint32_t MillisecondsSinceBoot() {
  struct timespec now;
  // CLOCK_BOOTTIME counts the time the system was suspended, as the OS/2
  // millisecond counter does; CLOCK_MONOTONIC is the fallback.
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                     static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}
