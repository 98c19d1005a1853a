// Holding the signals that would end the process while a file is changed.
#include <signal.h>

#include "build/posix_files.h"

namespace {

int gHoldDepth = 0;
sigset_t gBeforeHold;

// Every signal whose default action ends the process and that can be
// blocked, except those the kernel raises for a fault of the program
// itself (a segmentation fault, a bus error, ...): blocking those would
// hang the program instead of ending it.
sigset_t HeldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU,
                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT})
    sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  return set;
}

}  // namespace

void OsHoldSignals() {
  if (gHoldDepth++ > 0) return;
  sigset_t held = HeldSignals();
  sigprocmask(SIG_BLOCK, &held, &gBeforeHold);
}

void OsReleaseSignals() {
  if (gHoldDepth == 0 || --gHoldDepth > 0) return;
  sigprocmask(SIG_SETMASK, &gBeforeHold, nullptr);
}
