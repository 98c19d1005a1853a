#include "build/posix_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

int gFd = -1;
volatile sig_atomic_t gRaw = 0;
struct termios gCooked;  // the modes found
struct termios gRawModes;

// The signals whose default action ends the process: each that still has
// it while the terminal is raw puts the modes back first. (SIGPIPE and
// SIGXFSZ are ignored from the start; SIGKILL cannot be caught.)
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,   SIGUSR2,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGABRT,
                                  SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGTRAP, SIGSYS};
constexpr std::size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
bool gCaught[kSignalCount] = {};
bool gCaughtStop = false;

void SetAction(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

bool HasDefaultAction(int sig) {
  struct sigaction now;
  return sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_DFL;
}

// The signal's default action, once the modes are back: the signal is held
// while its handler runs, so it acts as the handler returns.
void PutBackAndEnd(int sig) {
  tcsetattr(gFd, TCSANOW, &gCooked);
  SetAction(sig, SIG_DFL);
  raise(sig);
}

// A stop (kill -TSTP) leaves the terminal as it was found while the
// process is stopped, and raw again when it goes on.
void PutBackAndStop(int sig) {
  int saved = errno;
  tcsetattr(gFd, TCSANOW, &gCooked);
  SetAction(sig, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until SIGCONT
  SetAction(sig, PutBackAndStop);
  if (gRaw) tcsetattr(gFd, TCSANOW, &gRawModes);
  errno = saved;
}

}  // namespace

bool OsOpenTerminal() {
  if (gFd >= 0) return true;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (!isatty(fd)) {
    close(fd);
    return false;
  }
  gFd = fd;
  return true;
}

bool OsTerminalRaw() {
  if (gRaw) return true;
  if (tcgetattr(gFd, &gCooked) != 0) return false;
  gRawModes = gCooked;
  gRawModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  gRawModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  gRawModes.c_cc[VMIN] = 1;
  gRawModes.c_cc[VTIME] = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    gCaught[i] = HasDefaultAction(kEndingSignals[i]);
    if (gCaught[i]) SetAction(kEndingSignals[i], PutBackAndEnd);
  }
  gCaughtStop = HasDefaultAction(SIGTSTP);
  if (gCaughtStop) SetAction(SIGTSTP, PutBackAndStop);
  gRaw = 1;
  if (tcsetattr(gFd, TCSANOW, &gRawModes) == 0) return true;
  OsTerminalCooked();
  return false;
}

void OsTerminalCooked() {
  if (!gRaw) return;
  tcsetattr(gFd, TCSANOW, &gCooked);
  gRaw = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i)
    if (gCaught[i]) SetAction(kEndingSignals[i], SIG_DFL);
  if (gCaughtStop) SetAction(SIGTSTP, SIG_DFL);
}

void OsTerminalWrite(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(gFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t OsTerminalReadKeys(char* buffer, std::size_t room, bool* gone) {
  *gone = false;
  struct pollfd wait = {gFd, POLLIN, 0};
  // poll() is never restarted after a handler, so a break noted by one
  // ends the wait.
  if (poll(&wait, 1, -1) < 0) return 0;
  ssize_t n = read(gFd, buffer, room);
  if (n > 0) return static_cast<std::size_t>(n);
  *gone = n == 0 || errno != EINTR;
  return 0;
}

bool OsTerminalHasMoreKeys() {
  struct pollfd wait = {gFd, POLLIN, 0};
  return poll(&wait, 1, 0) > 0;
}

void OsRaiseBreak() { raise(SIGINT); }
