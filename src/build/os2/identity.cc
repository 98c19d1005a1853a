// Routines of the OS/2 identity.
#include "build/identity.h"

#include <cstdio>

#include "build/posix_clock.h"
#include "build/posix_console.h"
#include "build/posix_files.h"

// OS/2 error numbers above 88 are stored negative.
int StoredSystemError(int err) { return err > 88 ? -err : err; }

std::string EnvValue(std::string_view name) {
  // OS/2 compares names without regard to case; POSIX names are
  // case-sensitive, and "PATH" is exactly that variable, never a "path" that
  // happens to come first.
  return EnvironmentValue(name);
}

std::string SearchResultFor(std::string_view dir, std::string_view name) {
  // The full path of the directory that holds the file, letters kept as
  // they are on a case-sensitive file system.
  std::string where(dir);
  if (where.empty()) {
    // The name itself was found: its own directory part, if it has one.
    where = DirectoryOf(name);
    std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  }
  std::string full = OsRealPath(where);
  if (full.empty()) full = where;
  return JoinPath(full, name);
}

std::uint32_t ClockSeed() { return MillisecondsSinceBoot(); }

void WriteRuntimeErrorLine(int number, std::uint32_t place, bool) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %08X.\n", number & 0xFF,
                static_cast<unsigned>(place));
  // OS/2 writes it to the error stream, quiet or not.
  ErrorStreamWriteBytes(line);
}

void SetBreakCheck(bool on) {
  // OS/2 leaves the break signal to the system's own handling.
  if (on)
    BreakRestoreInherited();
  else
    BreakIgnore();
}

bool BreakIsPending() { return false; }
