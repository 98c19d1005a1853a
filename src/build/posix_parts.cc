#include "build/posix_parts.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "build/identity.h"

namespace {

// Each output starts a cache line of its own, after a byte that says the
// part has finished.
constexpr std::size_t kLine = 64;

unsigned char* FinishedFlag(const OsParts& parts, int i) {
  return parts.Area + static_cast<std::size_t>(i) * parts.Stride + parts.Stride - kLine;
}

void* OutputOf(const OsParts& parts, int i) {
  return parts.Area + static_cast<std::size_t>(i) * parts.Stride;
}

// A part's process, which holds the writing end of the parts' pipe open
// until it ends: the pipe ends with the last of them.
[[noreturn]] void RunChildPart(pid_t parent, int doneReader, void (*work)(void*, int, void*),
                               void* data, OsParts* parts, int i) {
  close(doneReader);
  // A break is the run's to act on: it ends this part, and the run takes
  // the part's output only when it has finished.
  signal(SIGINT, SIG_IGN);
  // A part never outlives the run: when the caller ends, by a signal too,
  // so does the part.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  work(data, i, OutputOf(*parts, i));
  *FinishedFlag(*parts, i) = 1;
  _exit(0);
}

// Waits until every child has ended: each holds the pipe's writing end, so
// the pipe ends with the last of them. A break ends them all at once: the
// break signal is let in only while the wait sleeps, so one that comes just
// after the look at the flag still wakes it.
void AwaitChildren(int doneReader, const std::vector<pid_t>& children) {
  sigset_t interrupt, outside;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &outside);
  bool stopped = false;
  for (;;) {
    if (!stopped && BreakIsPending()) {
      for (pid_t child : children)
        if (child > 0) kill(child, SIGKILL);
      stopped = true;
    }
    struct pollfd end = {doneReader, POLLIN, 0};
    int rc = ppoll(&end, 1, nullptr, &outside);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) break;
    char byte;
    if (read(doneReader, &byte, 1) <= 0) break;
  }
  sigprocmask(SIG_SETMASK, &outside, nullptr);
  for (pid_t child : children) {
    if (child <= 0) continue;
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace

int OsProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

bool OsRunParts(int count, std::size_t bytes, void (*work)(void* data, int part, void* output),
                void* data, OsParts* parts) {
  parts->Stride = (bytes + kLine - 1) / kLine * kLine + kLine;
  parts->Count = count;
  std::size_t size = parts->Stride * static_cast<std::size_t>(count);
  void* area = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return false;
  parts->Area = static_cast<unsigned char*>(area);
  int done[2] = {-1, -1};
  std::vector<pid_t> children(static_cast<std::size_t>(count), -1);
  if (count > 1 && pipe2(done, O_CLOEXEC) == 0) {
    pid_t self = getpid();
    for (int i = 1; i < count; ++i) {
      pid_t child = fork();
      if (child == 0) RunChildPart(self, done[0], work, data, parts, i);
      children[static_cast<std::size_t>(i)] = child;
    }
    close(done[1]);
  }
  work(data, 0, OutputOf(*parts, 0));
  *FinishedFlag(*parts, 0) = 1;
  if (done[0] >= 0) {
    AwaitChildren(done[0], children);
    close(done[0]);
  }
  for (int i = 1; i < count && !BreakIsPending(); ++i) {
    if (*FinishedFlag(*parts, i) != 0) continue;
    // Zeroed again: the part that ended may have left half an output.
    std::fill_n(static_cast<unsigned char*>(OutputOf(*parts, i)), parts->Stride, 0);
    work(data, i, OutputOf(*parts, i));
    *FinishedFlag(*parts, i) = 1;
  }
  return true;
}

void OsEndParts(OsParts* parts) {
  if (parts->Area != nullptr)
    munmap(parts->Area, parts->Stride * static_cast<std::size_t>(parts->Count));
  parts->Area = nullptr;
}
