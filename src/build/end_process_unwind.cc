/*
 * Ends a run by throwing, so a catcher gets the status.
 */
#include "build/end_process.h"

// Keeps the low 8 bits: 256 becomes 0, -1 becomes 255.
void EndProcess(int status) { throw ProcessEnded{status & 0xFF}; }
