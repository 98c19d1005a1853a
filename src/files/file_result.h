// FileResult: the one pending error number of the file facilities.
//
// A failing file operation leaves its error number here. While it is not 0,
// reading a line gives the empty line, the end-of-file test says "at end" and
// writing to a text file writes nothing; opening, closing and record reads and
// writes go ahead, and a failure of one of them replaces the value. A call
// site either applies the standard test, CheckFileResult, or takes the value
// with TakeFileResult and reports the failure itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "build/posix_failure.h"

/// Stores a failure's error number (0 stores nothing), with what the system
/// said about it; `name` is the file's where the failure names none.
void SetFileResult(int number, std::string_view name = {});

/// The failure behind the value stored last: kept after TakeFileResult, for
/// the caller that reports it with a message of its own.
const OsFailure& LastFileFailure();

/// The pending value, left pending.
int PendingFileResult();

/// Returns the pending value and sets it back to 0.
int TakeFileResult();

/// The standard test: a pending value ends the run at once with the runtime
/// error line, the value being the exit status. The caller's place in the
/// source is the place number of that line. (The builtins stand in for
/// std::source_location, which not every compiler here can use yet.)
void CheckFileResult(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

/// The place number of a source position: a hash of the file's base name in
/// the high 16 bits, the line in the low 16.
std::uint32_t PlaceOf(const char* file, unsigned line);
