// A seam for tests in the POSIX layer: each of its calls that opens, reads,
// writes, truncates, syncs, closes, renames or locks a file (posix_files.h
// names them) first asks FaultFires whether this call is the one a test
// wants to fail.
//
// The programs link no_faults.cc, where nothing ever fires. The fault-test
// builds of the programs (quip-faults, quip2-faults; never installed) link
// fault_seam.cc instead, which reads one fault from the environment:
//
//   QUIP_FAULT=<kind>:<n>:<errno>          the n-th call of that kind fails
//                                          with that errno (a number)
//   QUIP_FAULT=<kind>:<n>:signal:<number>  the n-th call of that kind first
//                                          raises that signal, then runs
//   QUIP_FAULT_LOG=<path>                  "<kind> <n>" is appended to this
//                                          file when the fault fires
//   QUIP_SEED=<number>                     the generator's seed, in place of
//                                          the clock's, so that a draw is
//                                          known beforehand
//
// kinds: open read write truncate sync close rename lock
#pragma once

#include <cstdint>

enum class FaultKind : std::uint8_t { Open, Read, Write, Truncate, Sync, Close, Rename, Lock };

/// True when this call must fail; errno is then set to the error chosen.
bool FaultFires(FaultKind kind);

/// True when a test fixed the generator's seed; it is then in `*seed`.
bool SeedFixedByTest(std::uint32_t* seed);
