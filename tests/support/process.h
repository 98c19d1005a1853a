// Runs a program as a real process and collects what it did.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// What the child wrote to its controlling terminal (ControllingTerminal),
/// and how far WaitForTerminal has looked at it.
struct TerminalLog {
  std::string Bytes;
  std::size_t Seen = 0;
};

/// What a test's WhileRunning gets to know of the child.
struct RunningChild {
  int Pid = -1;
  int OutFd = -1;           // the read end of its standard output (not a terminal)
  std::size_t OutFull = 0;  // with OutputRoom: the bytes in the pipe once the room is used
  int TerminalFd = -1;      // with ControllingTerminal: the terminal's master side
  TerminalLog* Terminal = nullptr;
};

struct RunOptions {
  std::string Cwd;                             // working directory; empty keeps the test's
  std::string PathVariable = "/usr/bin:/bin";  // the child's PATH
  bool SetPath = true;                         // false: no PATH in the environment at all
  std::vector<std::string> ExtraEnv;           // more "NAME=value" entries
  std::string Stdin;                           // bytes on standard input (else /dev/null)
  std::string StdinFile;  // standard input opened from this file, as a shell's "<" does
  bool Terminal = false;  // standard output (and input) on a pseudo-terminal
  // A pseudo-terminal is the child's controlling terminal (/dev/tty) and
  // nothing else: standard input, output and error stay pipes, as for an
  // editor's hook. WhileRunning reads and types on it (WaitForTerminal,
  // TypeOnTerminal).
  bool ControllingTerminal = false;
  // The child in a session of its own without a controlling terminal, as a
  // job started by cron or a service has none, wherever the test runs.
  bool NoControllingTerminal = false;
  // Run as uid/gid 65534 (nobody), from a copy of the program in a
  // directory of its own that everyone may enter, wherever the build lies.
  bool Unprivileged = false;
  long FileSizeLimit = -1;  // RLIMIT_FSIZE in bytes (the programs ignore SIGXFSZ themselves)
  int TimeoutSeconds = 30;
  // 0 or more: standard output is a pipe of one page, filled beforehand so
  // that only this many bytes fit. The write that would pass them waits
  // until WhileRunning reads; the filler is not part of Out.
  int OutputRoom = -1;
  // Called once the child runs (to signal it, or to wait for a sign that it
  // has come where the test needs it); may be empty.
  void (*WhileRunning)(const RunningChild& child, void* data) = nullptr;
  void* WhileRunningData = nullptr;
};

struct RunResult {
  int Status = -1;  // exit status, or -1 when a signal ended it
  int Signal = 0;   // the signal that ended it
  bool TimedOut = false;
  std::string Out;  // standard output (the terminal's bytes with Terminal)
  std::string Err;  // standard error
  // With ControllingTerminal: what the child wrote to the terminal, and
  // whether its modes were at the end as they were before the child ran.
  std::string TerminalOut;
  bool TerminalModesKept = false;
};

RunResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

/// Waits until the child's standard output pipe holds OutFull bytes, that is
/// until the child has used up its room and its next write would wait.
/// False when the child has ended first, or after `seconds`.
bool WaitUntilOutputIsFull(const RunningChild& child, int seconds = 30);

/// Reads what the child writes to its controlling terminal until `text`
/// comes, after what earlier waits found; false when the child has ended
/// first, or after `seconds`.
bool WaitForTerminal(const RunningChild& child, const std::string& text, int seconds = 30);

/// Sends bytes to the child's controlling terminal, as keys typed there.
void TypeOnTerminal(const RunningChild& child, const std::string& keys);

/// A copy of `program` that uid 65534 can execute: in a directory this test
/// process makes for it (mode 0755), removed when the process ends.
std::string ReachableCopyOf(const std::string& program);
