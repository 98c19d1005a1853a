#include "build/posix_clock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <time.h>

#include <string_view>

#include "build/posix_files.h"
#include "build/zone_offset.h"

namespace {

// Where the C library finds the local zone when TZ is not set.
constexpr std::string_view kLocalZoneFile = "/etc/localtime";

// Zone files take a few KiB; one that fills this may go on beyond it.
constexpr std::size_t kZoneFileRoom = 4096;

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// The local zone's offset from UTC at `now`, from its zone file; false where
// localtime is left to decide: TZ is set, there is no zone file, or the file
// is one that ZoneOffsetAt leaves to the C library.
bool LocalZoneOffset(std::int64_t now, std::int32_t* offset) {
  if (getenv("TZ") != nullptr) return false;
  int fd = -1;
  if (OsOpen(kLocalZoneFile, O_RDONLY, &fd) != 0) return false;
  char bytes[kZoneFileRoom];
  std::size_t got = 0;
  int rc = OsRead(fd, bytes, sizeof bytes, &got);
  OsClose(fd, false);
  if (rc != 0 || got == sizeof bytes) return false;
  return ZoneOffsetAt(std::string_view(bytes, got), now, offset);
}

TimeOfDay TimeOfDayAt(std::int64_t localSeconds) {
  std::int64_t second = (localSeconds % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
  TimeOfDay t;
  t.Hours = static_cast<int>(second / 3600);
  t.Minutes = static_cast<int>(second / 60 % 60);
  t.Seconds = static_cast<int>(second % 60);
  return t;
}

}  // namespace

TimeOfDay LocalTimeOfDay() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  TimeOfDay t;
  // The C library's first localtime reads the zone file through stdio and
  // sets up its whole rule: several times what the time of day needs.
  std::int32_t offset = 0;
  if (LocalZoneOffset(now.tv_sec, &offset)) {
    t = TimeOfDayAt(static_cast<std::int64_t>(now.tv_sec) + offset);
  } else {
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    t.Hours = local.tm_hour;
    t.Minutes = local.tm_min;
    // A leap second shows as 60; the PC clock never does.
    t.Seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  }
  t.Hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return t;
}

std::uint32_t TimeOfDaySeed(const TimeOfDay& time) {
  return static_cast<std::uint32_t>(time.Seconds) << 24 |
         static_cast<std::uint32_t>(time.Hundredths) << 16 |
         static_cast<std::uint32_t>(time.Hours) << 8 | static_cast<std::uint32_t>(time.Minutes);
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

double MonotonicSeconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
