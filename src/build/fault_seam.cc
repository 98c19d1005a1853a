// The fault seam of the fault-test builds (fault_seam.h). It reads the
// environment once and counts the calls of the chosen kind.
#include "build/fault_seam.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// ParseKind casts an index of this table to FaultKind and LogFired indexes it by the kind, so its
// order must stay that of the enum.
constexpr const char* kKindNames[] = {"open", "read",  "write",  "truncate",
                                      "sync", "close", "rename", "lock"};

struct Fault {
  bool Armed = false;
  FaultKind Kind = FaultKind::Open;
  long Nth = 0;
  int Errno = 0;
  int Signal = 0;
};

bool ParseKind(std::string_view name, FaultKind* kind) {
  for (std::size_t i = 0; i < sizeof kKindNames / sizeof kKindNames[0]; ++i) {
    if (name == kKindNames[i]) {
      *kind = static_cast<FaultKind>(i);
      return true;
    }
  }
  return false;
}

Fault ReadFault() {
  Fault fault;
  const char* setting = getenv("QUIP_FAULT");
  if (setting == nullptr) return fault;
  char kind[16] = {};
  char rest[32] = {};
  long nth = 0;
  // The widths leave room for the closing byte 0. "write:3:28" gives kind "write", nth 3 and rest
  // "28"; with "write:3:signal:15" the rest is "signal:15".
  if (std::sscanf(setting, "%15[a-z]:%ld:%31s", kind, &nth, rest) != 3) return fault;
  if (!ParseKind(kind, &fault.Kind) || nth < 1) return fault;
  fault.Nth = nth;
  if (std::strncmp(rest, "signal:", 7) == 0)
    fault.Signal = std::atoi(rest + 7);
  else
    fault.Errno = std::atoi(rest);
  // atoi gives 0 for text that is no number, which leaves the fault unarmed.
  fault.Armed = fault.Signal > 0 || fault.Errno > 0;
  return fault;
}

void LogFired(const Fault& fault) {
  const char* log = getenv("QUIP_FAULT_LOG");
  if (log == nullptr) return;
  int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[48];
  int n = std::snprintf(line, sizeof line, "%s %ld\n", kKindNames[static_cast<int>(fault.Kind)],
                        fault.Nth);
  if (n > 0) (void)!write(fd, line, static_cast<std::size_t>(n));
  close(fd);
}

}  // namespace

bool FaultFires(FaultKind kind) {
  static const Fault fault = ReadFault();
  static long seen = 0;
  // The kind is tested before `seen` is raised, so other kinds are not counted. With "write:3:28"
  // writes 1 and 2 pass, the third fails, and later ones pass because `seen` has gone beyond 3.
  if (!fault.Armed || kind != fault.Kind || ++seen != fault.Nth) return false;
  int saved = errno;
  // Logged before the signal is raised, since the signal may end the process.
  LogFired(fault);
  if (fault.Signal > 0) {
    raise(fault.Signal);
    errno = saved;
    return false;
  }
  errno = fault.Errno;
  return true;
}

bool SeedFixedByTest(std::uint32_t* seed) {
  const char* setting = getenv("QUIP_SEED");
  if (setting == nullptr || *setting == '\0') return false;
  char* end = nullptr;
  unsigned long value = strtoul(setting, &end, 10);
  // Text after the digits refuses the whole setting: "12x" fixes no seed.
  if (*end != '\0') return false;
  *seed = static_cast<std::uint32_t>(value);
  return true;
}
