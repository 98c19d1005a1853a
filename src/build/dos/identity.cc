// Routines of the DOS identity.
#include "build/identity.h"

#include <cstdio>

#include "build/posix_clock.h"
#include "build/posix_console.h"
#include "build/posix_files.h"

int StoredSystemError(int err) { return err; }

std::string EnvValue(std::string_view name) {
  // DOS keeps environment names in upper case: the asked name is cut to 31
  // characters and upper-cased, then must match exactly.
  std::string key(name.substr(0, 31));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return EnvironmentValue(key);
}

std::string SearchResultFor(std::string_view dir, std::string_view name) {
  // The candidate exactly as it was built: "QUIP.CFG" for the name itself,
  // the list entry joined with the name otherwise.
  if (dir.empty()) return std::string(name);
  return JoinPath(dir, name);
}

std::uint32_t ClockSeed() { return TimeOfDaySeed(LocalTimeOfDay()); }

void WriteRuntimeErrorLine(int number, std::uint32_t place, bool quiet) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\n", number & 0xFF,
                static_cast<unsigned>(place >> 16), static_cast<unsigned>(place & 0xFFFF));
  // DOS writes it on the console, which is standard output unless quiet.
  if (quiet)
    ErrorStreamWriteBytes(line);
  else
    ConsoleWriteBytes(line);
}

void SetBreakCheck(bool on) {
  if (on)
    BreakRecordPending();
  else
    BreakIgnore();
}

bool BreakIsPending() { return BreakWasPressed(); }
