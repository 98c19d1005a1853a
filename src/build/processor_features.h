// What the processor can run, as far as the line scanner asks.
#pragma once

/// True when the processor and the operating system let the program use
/// AVX2 and POPCNT.
bool ProcessorHasAvx2();
