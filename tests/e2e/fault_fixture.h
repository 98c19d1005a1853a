// Pieces of the fault tests: a small real file system that can be filled to
// the last block, large files written a chunk at a time, a run whose peak
// memory is measured, and the names a replacement may leave in a directory.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace fault {

/// The new files of an unfinished replacement: a dot, the target's name, a
/// dot and six letters or digits (".QUIP.CFG.Ab3xQz").
inline std::vector<std::string> StrayNewFiles(const std::string& dir) {
  static const std::regex kNewFile("\\..+\\.[A-Za-z0-9]{6}");
  std::vector<std::string> stray;
  for (const std::string& name : NamesIn(dir))
    if (std::regex_match(name, kNewFile)) stray.push_back(name);
  return stray;
}

/// Writes `chunk` `times` times as the file `path`, so that a large file is
/// never held in memory whole (the memory test measures the child only, but
/// a child starts as a copy of this process). False on any failure.
inline bool WriteRepeated(const std::string& path, std::string_view chunk, std::size_t times,
                          std::string_view tail = {}) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t i = 0; ok && i <= times; ++i) {
    std::string_view piece = i < times ? chunk : tail;
    while (ok && !piece.empty()) {
      ssize_t n = write(fd, piece.data(), piece.size());
      ok = n > 0;
      if (ok) piece.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  return close(fd) == 0 && ok;
}

/// A tmpfs of a few blocks mounted on a directory, so that writes into it
/// fail with ENOSPC from the kernel itself. Mounting needs privilege; where
/// it is refused, `Mounted` stays false and the directory is a plain one.
struct SmallDisk {
  std::string Path;
  bool Mounted = false;
  std::string Why;  // why the mount failed

  /// Mounts a tmpfs of `blocks` blocks (pages) on the directory `path`.
  bool Mount(const std::string& path, long blocks = 16) {
    Path = path;
    std::string options = "size=" + std::to_string(blocks * sysconf(_SC_PAGESIZE));
    Mounted = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!Mounted) Why = std::strerror(errno);
    return Mounted;
  }

  /// Unmounts, lazily where something still holds the file system.
  void Unmount() {
    if (!Mounted) return;
    if (umount(Path.c_str()) != 0) umount2(Path.c_str(), MNT_DETACH);
    Mounted = false;
  }

  /// The bytes the file system would still give to a new block.
  long long FreeBytes() const {
    struct statvfs fs;
    if (statvfs(Path.c_str(), &fs) != 0) return -1;
    return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
  }

  /// The size of one block of the file system (of a page for a tmpfs).
  long BlockSize() const {
    struct statvfs fs;
    if (statvfs(Path.c_str(), &fs) != 0) return 4096;
    return static_cast<long>(fs.f_frsize);
  }

  /// Fills the file system with the file `name` until the kernel refuses
  /// more, then gives `leaveBlocks` blocks back. False when the disk could
  /// not be brought to exactly that much free space.
  bool Fill(const std::string& name, int leaveBlocks = 0) const {
    std::string path = Path + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string block(static_cast<std::size_t>(BlockSize()), 'F');
    off_t size = 0;
    for (;;) {
      ssize_t n = write(fd, block.data(), block.size());
      if (n <= 0) break;
      size += n;
    }
    bool full = errno == ENOSPC;
    off_t giveBack = static_cast<off_t>(leaveBlocks) * static_cast<off_t>(block.size());
    if (giveBack > size || ftruncate(fd, size - giveBack) != 0) full = false;
    close(fd);
    return full && FreeBytes() == giveBack;
  }
};

/// A finished run with the peak resident memory of the child.
struct MeasuredRun {
  int Status = -1;  // exit status, or -1 when a signal ended it
  int Signal = 0;
  long PeakKiB = -1;  // ru_maxrss of the child
  std::string Out;
  std::string Err;
};

inline std::string ReadMemFile(int fd) {
  std::string bytes;
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return bytes;
}

/// Runs a program in `cwd` and collects its rusage through wait4(). A child
/// forked from this process starts with a copy of its pages, and Linux
/// counts those in the child's peak; so a small shell starts the program in
/// the background and exits, and the program, handed to this process as
/// the subreaper of its orphans, is reaped with only its own peak.
inline MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd) {
  MeasuredRun result;
  int out = memfd_create("stdout", MFD_CLOEXEC);
  int err = memfd_create("stderr", MFD_CLOEXEC);
  if (out < 0 || err < 0) return result;
  std::vector<std::string> argvStore = {"/bin/sh", "-c", "\"$0\" \"$@\" & exit 0", program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string path = "PATH=/usr/bin:/bin", lang = "LANG=C.UTF-8";
  char* envp[] = {path.data(), lang.data(), nullptr};
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  pid_t shell = fork();
  if (shell == 0) {
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(cwd.c_str()) != 0)
      _exit(127);
    signal(SIGPIPE, SIG_DFL);
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (shell > 0 && waitpid(shell, &status, 0) == shell && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    // The only other child of this process is the orphaned program.
    pid_t pid = wait4(-1, &status, 0, &usage);
    if (pid > 0) {
      if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
      result.PeakKiB = usage.ru_maxrss;
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  result.Out = ReadMemFile(out);
  result.Err = ReadMemFile(err);
  close(out);
  close(err);
  return result;
}

}  // namespace fault
