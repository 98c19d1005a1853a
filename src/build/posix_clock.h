// The POSIX clock layer.
#pragma once

#include <cstdint>

struct TimeOfDay {
  int Hours = 0;       // 0 to 23
  int Minutes = 0;     // 0 to 59
  int Seconds = 0;     // 0 to 59
  int Hundredths = 0;  // 0 to 99
};

/// The local time of day, as a PC's real-time clock gives it.
TimeOfDay LocalTimeOfDay();

/// The DOS clock's seed: seconds × 2^24 + hundredths × 2^16 + hours × 2^8 +
/// minutes.
std::uint32_t TimeOfDaySeed(const TimeOfDay& time);

/// Milliseconds since the system started, 32 bits, wrapping.
std::uint32_t MillisecondsSinceBoot();

/// Seconds on the clock that waits are measured with (CLOCK_MONOTONIC):
/// it never jumps when the time of day is set.
double MonotonicSeconds();
