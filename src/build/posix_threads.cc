#include "build/posix_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <vector>

namespace {

// A part scans a buffer it reads into; it needs little of a stack.
constexpr std::size_t kPartStack = 256 * 1024;

struct PartStart {
  void (*Work)(void* data, int part) = nullptr;
  void* Data = nullptr;
  int Part = 0;
};

void* RunPart(void* start) {
  auto* part = static_cast<PartStart*>(start);
  part->Work(part->Data, part->Part);
  return nullptr;
}

}  // namespace

int OsProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

void OsRunParts(int count, void (*work)(void* data, int part), void* data) {
  std::vector<PartStart> starts(static_cast<std::size_t>(count));
  std::vector<pthread_t> threads(static_cast<std::size_t>(count));
  std::vector<bool> started(static_cast<std::size_t>(count), false);
  // A thread starts with its creator's signal mask: every signal is blocked
  // while the threads are made, and only the caller's mask is put back.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pthread_attr_t attributes;
  bool haveAttributes = pthread_attr_init(&attributes) == 0;
  if (haveAttributes) pthread_attr_setstacksize(&attributes, kPartStack);
  for (int i = 1; i < count; ++i) {
    starts[i] = {work, data, i};
    started[i] = pthread_create(&threads[i], haveAttributes ? &attributes : nullptr, RunPart,
                                &starts[i]) == 0;
  }
  if (haveAttributes) pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  work(data, 0);
  for (int i = 1; i < count; ++i) {
    if (started[i]) {
      pthread_join(threads[i], nullptr);
    } else {
      work(data, i);
    }
  }
}
