// The one way the process ends. The programs link end_process.cc, which
// ends it; the fuzzing build links end_process_unwind.cc instead, which
// unwinds back to the fuzz target, so that one process can run the program's
// routines on input after input.
#pragma once

/// Ends the process with `status` (its lowest 8 bits).
[[noreturn]] void EndProcess(int status);

/// What end_process_unwind.cc throws.
struct ProcessEnded {
  int Status;
};
