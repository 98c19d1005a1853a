#include "build/end_process.h"

#include <unistd.h>

#include "build/posix_terminal.h"

// Nothing is left in a stdio buffer (console and files are written through
// their descriptors), so there is nothing for exit() to flush. A terminal
// left in raw mode by an interactive choice gets its modes back.
void EndProcess(int status) {
  OsTerminalCooked();
  _exit(status & 0xFF);
}
