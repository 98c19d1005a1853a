// What differs between the two programs, QUIP (the DOS identity) and QUIP2
// (the OS/2 identity). Each identity directory supplies identity_traits.h
// (widths and fixed texts) and identity.cc (the routines below); the build
// compiles the shared code once per identity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "identity_traits.h"

/// The number stored for an errno that has no error number of its own.
int StoredSystemError(int err);

/// The value of an environment variable, empty when it is not set.
std::string EnvValue(std::string_view name);

/// The result of the directory-list search for a file found in `dir`;
/// `dir` is empty when the name itself was found.
std::string SearchResultFor(std::string_view dir, std::string_view name);

/// The generator's seed, taken from the clock.
std::uint32_t ClockSeed();

/// Writes the runtime error line for `number` at `place`. A quiet run keeps
/// standard output for data, so the line never goes there.
void WriteRuntimeErrorLine(int number, std::uint32_t place, bool quiet);

/// Makes the break key end the run (true) or be ignored (false).
void SetBreakCheck(bool on);

/// True when a break must be acted on at this console write.
bool BreakIsPending();
