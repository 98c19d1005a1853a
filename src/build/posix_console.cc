#include "build/posix_console.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile sig_atomic_t gBreakPressed = 0;
struct sigaction gInheritedInt;
bool gIntChanged = false;  // SIGINT no longer has the disposition it came with

void NoteBreak(int) { gBreakPressed = 1; }

void WriteAllTo(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void SetIntAction(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls are restarted, never reported as errors.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  gIntChanged = true;
}

}  // namespace

std::string EnvironmentValue(std::string_view name) {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=')
      return std::string(text.substr(name.size() + 1));
  }
  return {};
}

void ConsoleWriteBytes(std::string_view bytes) { WriteAllTo(STDOUT_FILENO, bytes); }

void ErrorStreamWriteBytes(std::string_view bytes) { WriteAllTo(STDERR_FILENO, bytes); }

void DiscardTerminalInput() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void BreakIgnore() { SetIntAction(SIG_IGN); }

void BreakRecordPending() {
  // A shell starts background jobs with SIGINT ignored; they keep it so.
  if (gInheritedInt.sa_handler == SIG_IGN) return;
  SetIntAction(NoteBreak);
}

void BreakRestoreInherited() {
  // Nothing to put back while nothing has been changed: every run of QUIP2
  // starts so, and a system call would only repeat the disposition.
  if (!gIntChanged) return;
  sigaction(SIGINT, &gInheritedInt, nullptr);
  gIntChanged = false;
}

bool BreakWasPressed() { return gBreakPressed != 0; }

void ProcessSetup() {
  signal(SIGPIPE, SIG_IGN);
  // Passing a file size limit is a write that fails (EFBIG), put back like
  // any other, not the end of the process half way through a file.
  signal(SIGXFSZ, SIG_IGN);
  sigaction(SIGINT, nullptr, &gInheritedInt);
}
