/*
 * Keeps one pending error number and the failure behind it for the whole process; storing replaces
 * both, taking clears only the number.
 */
#include "files/file_result.h"

#include "run/run_control.h"

namespace {
int gFileResult = 0;
OsFailure gFailure;
}  // namespace

void SetFileResult(int number, std::string_view name) {
  // Returning before anything is written keeps a later success from erasing a failure that is
  // still pending.
  if (number == 0) return;
  gFileResult = number;
  gFailure = OsTakeFailure(number);
  if (gFailure.Name.empty()) gFailure.Name = name;
}

const OsFailure& LastFileFailure() { return gFailure; }

int PendingFileResult() { return gFileResult; }

int TakeFileResult() {
  int value = gFileResult;
  gFileResult = 0;
  return value;
}

std::uint32_t PlaceOf(const char* file, unsigned line) {
  // The base name only, so the number does not depend on the build's paths.
  const char* name = file;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '/') name = p + 1;
  std::uint32_t hash = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p)
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  // Folds the hash's upper half into the lower before keeping 16 bits; a line above 65535 wraps,
  // so 70000 is stored as 4464.
  return ((hash ^ (hash >> 16)) & 0xFFFF) << 16 | (line & 0xFFFF);
}

void CheckFileResult(const char* file, unsigned line) {
  if (gFileResult != 0) RuntimeErrorExit(gFileResult, PlaceOf(file, line), gFailure);
}
