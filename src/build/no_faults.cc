// The programs as shipped: no call is ever made to fail.
#include "build/fault_seam.h"

bool FaultFires(FaultKind) { return false; }

bool SeedFixedByTest(std::uint32_t*) { return false; }
