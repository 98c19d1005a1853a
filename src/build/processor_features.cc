#include "build/processor_features.h"

#if __has_include(<sys/platform/x86.h>)
// The header is written in C: its routines return _Bool, which is C++'s bool
// (g++'s <stdbool.h> says so in C++; clang++'s only outside strict ISO C++).
#ifndef _Bool
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#define QUIP_LIBC_PROBED_FEATURES 1
#endif

bool ProcessorHasAvx2() {
#if defined(QUIP_LIBC_PROBED_FEATURES)
  // The C library probed the processor before main. Asking it runs no CPUID
  // instruction of our own: on a virtual machine each one traps to the
  // hypervisor, and libgcc's probe would run a dozen of them at every start.
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT);
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
}
