// Work done at once on several processors: the parts of one pass over a
// large file, each in a process of its own. Processes, not threads: a
// static program that starts threads links the C library's thread support,
// whose start-up every run would pay for, a draw of a few lines included.
#pragma once

#include <cstddef>

/// The processors this process may run on (its affinity), at least 1.
int OsProcessorsAvailable();

/// The outputs of parts run at once: `Bytes` bytes for each part, in
/// memory that the parts' processes share with the caller.
struct OsParts {
  unsigned char* Area = nullptr;
  std::size_t Stride = 0;  // from one part's output to the next
  int Count = 0;
};

/// Runs work(data, i, output) for each part i of `count` at once and returns
/// when all have ended: part 0 in the calling process, each other part in a
/// child process of its own, which ends with the caller. `output` is the
/// part's `bytes` of shared memory, zeroed before: all that a part leaves to
/// the caller. A part whose process could not be started, or ended before it
/// finished, is run again in the calling process; a break noted meanwhile
/// (BreakIsPending) ends the other parts at once and runs none again, and
/// the caller acts on it. False when no shared memory could be had: then
/// nothing has run.
bool OsRunParts(int count, std::size_t bytes, void (*work)(void* data, int part, void* output),
                void* data, OsParts* parts);

/// Part i's output.
inline const void* OsPartOutput(const OsParts& parts, int i) {
  return parts.Area + static_cast<std::size_t>(i) * parts.Stride;
}

/// Gives back the outputs' memory.
void OsEndParts(OsParts* parts);
