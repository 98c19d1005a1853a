#include "build/end_process.h"

#include <unistd.h>

// Nothing is left in a stdio buffer (console and files are written through
// their descriptors), so there is nothing for exit() to flush.
void EndProcess(int status) { _exit(status & 0xFF); }
