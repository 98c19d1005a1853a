#include "support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

// The child of fork() runs only async-signal-safe calls until execve: the
// test process has threads (runs started at once), and another thread may
// hold the allocator's lock at the moment of the fork, so a malloc in the
// child could wait for ever. Everything it needs is made beforehand.
[[noreturn]] void ChildFail(const char* what) {
  const char* reason = strerrordesc_np(errno);
  const char* parts[] = {"test harness: ", what, ": ", reason, "\n"};
  for (const char* part : parts) (void)!write(2, part, strlen(part));
  _exit(127);
}

// The argument and environment vectors of execve, made before the fork.
struct ExecVectors {
  std::vector<std::string> Strings;
  std::vector<char*> Argv, Envp;
};

void MakeExecVectors(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options, ExecVectors* exec) {
  exec->Strings.push_back(program);
  for (const std::string& a : args) exec->Strings.push_back(a);
  std::size_t argc = exec->Strings.size();
  if (options.SetPath) exec->Strings.push_back("PATH=" + options.PathVariable);
  exec->Strings.push_back("LANG=C.UTF-8");
  for (const std::string& e : options.ExtraEnv) exec->Strings.push_back(e);
  for (std::size_t i = 0; i < exec->Strings.size(); ++i)
    (i < argc ? exec->Argv : exec->Envp).push_back(exec->Strings[i].data());
  exec->Argv.push_back(nullptr);
  exec->Envp.push_back(nullptr);
}

void StartChild(const ExecVectors& exec, const RunOptions& options, int inFd, int outFd, int errFd,
                int controlling) {
  if (options.Terminal || controlling >= 0 || options.NoControllingTerminal) setsid();
  if (controlling >= 0) ioctl(controlling, TIOCSCTTY, 0);
  dup2(inFd, 0);
  dup2(outFd, 1);
  dup2(errFd, 2);
  if (options.Terminal) ioctl(1, TIOCSCTTY, 0);
  for (int fd = 3; fd < 256; ++fd) close(fd);
  // Every signal as a shell started from a terminal hands it over, whatever
  // the test process was given: started with & or under nohup it ignores
  // SIGQUIT or SIGHUP, which the tests send.
  struct sigaction defaults = {};
  defaults.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!options.Cwd.empty() && chdir(options.Cwd.c_str()) != 0) ChildFail("chdir");
  if (options.FileSizeLimit >= 0) {
    struct rlimit limit = {static_cast<rlim_t>(options.FileSizeLimit),
                           static_cast<rlim_t>(options.FileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ChildFail("setrlimit");
  }
  if (options.Unprivileged) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) ChildFail("setuid");
  }
  execve(exec.Argv[0], exec.Argv.data(), exec.Envp.data());
  ChildFail("execve");
}

// Shrinks the pipe to one page and fills it so that `room` bytes are left;
// returns the bytes written.
std::size_t FillPipe(const int fds[2], std::size_t room) {
  int size = fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(sysconf(_SC_PAGESIZE)));
  if (size < 0 || static_cast<std::size_t>(size) < room) return 0;
  std::string filler(static_cast<std::size_t>(size) - room, '#');
  std::size_t done = 0;
  while (done < filler.size()) {
    ssize_t n = write(fds[1], filler.data() + done, filler.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

double Now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Appends what the terminal holds now to the log; false when it held
// nothing.
bool ReadTerminal(int master, TerminalLog* log) {
  char buffer[4096];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n > 0) log->Bytes.append(buffer, static_cast<std::size_t>(n));
  return n > 0;
}

bool SameModes(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The controlling terminal of a child: the test holds its slave side open
// too for the whole run, so that its master side never reports a hang-up
// between the child's closing its descriptor and opening /dev/tty.
struct ControllingTerminal {
  int Master = -1;
  int Slave = -1;
  struct termios Before = {};
  TerminalLog Log;
};

bool OpenControllingTerminal(ControllingTerminal* terminal) {
  struct winsize size = {24, 80, 0, 0};
  if (openpty(&terminal->Master, &terminal->Slave, nullptr, nullptr, &size) != 0) return false;
  fcntl(terminal->Master, F_SETFD, FD_CLOEXEC);
  fcntl(terminal->Master, F_SETFL, fcntl(terminal->Master, F_GETFL) | O_NONBLOCK);
  return tcgetattr(terminal->Master, &terminal->Before) == 0;
}

// Once the child has ended: the last bytes it wrote, and its modes.
void CloseControllingTerminal(ControllingTerminal* terminal, RunResult* result) {
  struct termios after = {};
  result->TerminalModesKept =
      tcgetattr(terminal->Master, &after) == 0 && SameModes(terminal->Before, after);
  while (ReadTerminal(terminal->Master, &terminal->Log)) {
  }
  result->TerminalOut = terminal->Log.Bytes;
  close(terminal->Slave);
  close(terminal->Master);
}

}  // namespace

RunResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  int inPipe[2], outPipe[2], errPipe[2];
  int master = -1, slave = -1;
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;
  if (options.Terminal) {
    struct winsize size = {24, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
    outPipe[0] = master;
    outPipe[1] = slave;
  } else if (pipe2(outPipe, O_CLOEXEC) != 0) {
    return result;
  }
  ControllingTerminal controlling;
  if (options.ControllingTerminal && !OpenControllingTerminal(&controlling)) return result;
  RunningChild child;
  std::size_t filler = 0;
  if (options.OutputRoom >= 0 && !options.Terminal) {
    filler = FillPipe(outPipe, static_cast<std::size_t>(options.OutputRoom));
    child.OutFull = filler + static_cast<std::size_t>(options.OutputRoom);
  }
  ExecVectors exec;
  MakeExecVectors(options.Unprivileged ? ReachableCopyOf(program) : program, args, options, &exec);
  int inFile = -1;
  if (!options.StdinFile.empty()) {
    inFile = open(options.StdinFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFile < 0) return result;
  }
  int childIn = options.Terminal ? slave : inFile >= 0 ? inFile : inPipe[0];
  pid_t pid = fork();
  if (pid == 0) StartChild(exec, options, childIn, outPipe[1], errPipe[1], controlling.Slave);
  if (inFile >= 0) close(inFile);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // A program may end before it reads its input; the write then fails
  // instead of ending the test process.
  signal(SIGPIPE, SIG_IGN);
  // Standard input: the bytes asked for, then the end.
  if (!options.Stdin.empty()) {
    if (options.Terminal) {
      (void)!write(master, options.Stdin.data(), options.Stdin.size());
    } else {
      (void)!write(inPipe[1], options.Stdin.data(), options.Stdin.size());
    }
  }
  close(inPipe[1]);
  child.Pid = pid;
  child.OutFd = outPipe[0];
  child.TerminalFd = controlling.Master;
  child.Terminal = &controlling.Log;
  if (options.WhileRunning != nullptr) options.WhileRunning(child, options.WhileRunningData);

  double deadline = Now() + options.TimeoutSeconds;
  // The controlling terminal is read too, so that the child never waits to
  // write to it; the run is over when its standard output and error close.
  struct pollfd fds[3] = {
      {outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {controlling.Master, POLLIN, 0}};
  std::string* sinks[2] = {&result.Out, &result.Err};
  int open = 2;
  while (open > 0) {
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) {
      result.TimedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, controlling.Master >= 0 ? 3 : 2, left) < 0 && errno != EINTR) break;
    if (controlling.Master >= 0 && fds[2].revents != 0)
      ReadTerminal(controlling.Master, &controlling.Log);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // The end, or EIO once a terminal's last writer has gone.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // The controlling terminal is read and closed once the child has ended.
  for (int i = 0; i < 2; ++i)
    if (fds[i].fd >= 0) close(fds[i].fd);
  result.Out.erase(0, std::min(filler, result.Out.size()));
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.Status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.Signal = WTERMSIG(status);
  }
  if (controlling.Master >= 0) CloseControllingTerminal(&controlling, &result);
  return result;
}

bool WaitForTerminal(const RunningChild& child, const std::string& text, int seconds) {
  TerminalLog* log = child.Terminal;
  double deadline = Now() + seconds;
  for (;;) {
    std::size_t at = log->Bytes.find(text, log->Seen);
    if (at != std::string::npos) {
      log->Seen = at + text.size();
      return true;
    }
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) return false;
    struct pollfd wait = {child.TerminalFd, POLLIN, 0};
    // Woken every 100 ms to see whether the child has ended meanwhile.
    if (poll(&wait, 1, left < 100 ? left : 100) > 0) {
      ReadTerminal(child.TerminalFd, log);
      continue;
    }
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0)
      return false;
  }
}

void TypeOnTerminal(const RunningChild& child, const std::string& keys) {
  (void)!write(child.TerminalFd, keys.data(), keys.size());
}

bool WaitUntilOutputIsFull(const RunningChild& child, int seconds) {
  double deadline = Now() + seconds;
  while (Now() < deadline) {
    int held = 0;
    if (ioctl(child.OutFd, FIONREAD, &held) != 0) return false;
    if (static_cast<std::size_t>(held) >= child.OutFull) return true;
    // The child may have ended without filling its room; it stays to be
    // waited for.
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(child.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0)
      return false;
    struct timespec pause = {0, 200000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

namespace {

// Where the copies for uid 65534 live; removed when the test process ends.
struct ReachableDir {
  std::string Path;
  std::map<std::string, std::string> Copies;
  ~ReachableDir() {
    std::error_code ec;
    if (!Path.empty()) std::filesystem::remove_all(Path, ec);
  }
};

ReachableDir gReachable;

}  // namespace

std::string ReachableCopyOf(const std::string& program) {
  // Runs started at once on threads of their own may ask together.
  static std::mutex guard;
  std::lock_guard<std::mutex> held(guard);
  auto found = gReachable.Copies.find(program);
  if (found != gReachable.Copies.end()) return found->second;
  if (gReachable.Path.empty()) {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quip-bin.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return program;
    chmod(pattern.c_str(), 0755);
    gReachable.Path = pattern;
  }
  std::string copy = gReachable.Path + "/" + std::filesystem::path(program).filename().string();
  std::error_code ec;
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec || chmod(copy.c_str(), 0755) != 0) return program;
  gReachable.Copies[program] = copy;
  return copy;
}
