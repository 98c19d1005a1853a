// Work done at once on several processors: the parts of one pass over a
// large file.
#pragma once

/// The processors this process may run on (its affinity), at least 1.
int OsProcessorsAvailable();

/// Runs work(data, 0) to work(data, count - 1) at once and returns when all
/// have ended: part 0 on the calling thread, each other part on a thread of
/// its own that takes no signal, so that a signal is acted on by the calling
/// thread as it would be without the others. A part whose thread cannot be
/// started runs on the calling thread after part 0. The parts must not end
/// the process or touch the console.
void OsRunParts(int count, void (*work)(void* data, int part), void* data);
