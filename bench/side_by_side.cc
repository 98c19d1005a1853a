// Runs commands side by side: each round runs every command once, so that
// whatever else the machine does meanwhile falls on all of them alike. The
// order is shuffled anew each round (from a fixed seed): a fixed cycle would
// always run each command after the same one, which leaves the caches warm
// for some and cold for others. Standard input and output go to /dev/null;
// the commands run in the current directory.
//
//   side_by_side ROUNDS WARMUP [SPACING_MS] -- COMMAND ARGS... [-- COMMAND ARGS...]...
//
// Prints one line per round: each command's wall time in nanoseconds, in
// the order the commands were given. WARMUP rounds run first and are not
// printed. With SPACING_MS, each round starts at least that long after the
// one before it: a program that seeds its generator from the clock then
// meets a new seed in every round, as it does from one message to the next.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

extern char** environ;

namespace {

using Command = std::vector<char*>;

long long NowNs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The wall time of one run: from the spawn to the end of the wait.
long long TimeOneRun(const Command& command, const posix_spawn_file_actions_t& quiet) {
  pid_t pid;
  long long start = NowNs();
  if (posix_spawnp(&pid, command[0], &quiet, nullptr, command.data(), environ) != 0) {
    std::fprintf(stderr, "side_by_side: cannot run %s\n", command[0]);
    std::exit(2);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return NowNs() - start;
}

std::vector<Command> SplitCommands(int argc, char** argv, int first) {
  std::vector<Command> commands;
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
      continue;
    }
    if (!commands.empty()) commands.back().push_back(argv[i]);
  }
  for (Command& command : commands) command.push_back(nullptr);
  return commands;
}

// Waits until `ns` have passed since `since`.
void WaitUntil(long long since, long long ns) {
  for (long long left = since + ns - NowNs(); left > 0; left = since + ns - NowNs()) {
    struct timespec pause = {static_cast<time_t>(left / 1000000000LL),
                             static_cast<long>(left % 1000000000LL)};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = argc > 4 && std::strcmp(argv[3], "--") != 0 ? 4 : 3;
  if (argc < first + 2 || std::strcmp(argv[first], "--") != 0) {
    std::fprintf(stderr,
                 "usage: side_by_side ROUNDS WARMUP [SPACING_MS] -- COMMAND... [-- COMMAND...]\n");
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  int warmup = std::atoi(argv[2]);
  long long spacingNs = first == 4 ? std::atoll(argv[3]) * 1000000LL : 0;
  std::vector<Command> commands = SplitCommands(argc, argv, first);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  std::size_t n = commands.size();
  std::vector<long long> times(n);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 random(12345);
  long long roundStart = 0;
  for (int round = -warmup; round < rounds; ++round) {
    if (spacingNs > 0) WaitUntil(roundStart, spacingNs);
    roundStart = NowNs();
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) times[i] = TimeOneRun(commands[i], quiet);
    if (round < 0) continue;
    for (std::size_t i = 0; i < n; ++i) std::printf(i + 1 < n ? "%lld " : "%lld\n", times[i]);
  }
  posix_spawn_file_actions_destroy(&quiet);
  return 0;
}
