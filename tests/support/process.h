// Runs a program as a real process and collects what it did.
#pragma once

#include <string>
#include <vector>

struct RunOptions {
  std::string Cwd;                             // working directory; empty keeps the test's
  std::string PathVariable = "/usr/bin:/bin";  // the child's PATH
  bool SetPath = true;                         // false: no PATH in the environment at all
  std::vector<std::string> ExtraEnv;           // more "NAME=value" entries
  std::string Stdin;                           // bytes on standard input (else /dev/null)
  bool Terminal = false;                       // standard output (and input) on a pseudo-terminal
  bool Unprivileged = false;                   // run as uid/gid 65534 (nobody)
  long FileSizeLimit = -1;                     // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
  int TimeoutSeconds = 30;
  // Called with the child's pid once it runs (for signals); may be empty.
  void (*WhileRunning)(int pid, void* data) = nullptr;
  void* WhileRunningData = nullptr;
};

struct RunResult {
  int Status = -1;  // exit status, or -1 when a signal ended it
  int Signal = 0;   // the signal that ended it
  bool TimedOut = false;
  std::string Out;  // standard output (the terminal's bytes with Terminal)
  std::string Err;  // standard error
};

RunResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});
