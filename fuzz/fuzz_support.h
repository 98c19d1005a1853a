// What every fuzz target needs around the program's routines: a quiet
// console, a private directory for the files the routines read and write,
// a table and file result put back between inputs, and a check that stops
// the fuzzer with the input kept.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "build/end_process.h"
#include "config/config_entry.h"
#include "files/file_result.h"
#include "run/settings.h"

// A difference from what the program must do: libFuzzer takes the abort as
// a crash and writes the input out.
#define FUZZ_CHECK(condition)                                     \
  do {                                                            \
    if (!(condition)) fuzz::Fail(__FILE__, __LINE__, #condition); \
  } while (false)

// For a model that walks large inputs byte by byte: it is not what is being
// explored, so it is left out of the coverage that guides the fuzzer, which
// also keeps it fast.
#define FUZZ_MODEL __attribute__((noinline, no_sanitize("coverage")))

namespace fuzz {

/// Standard output (the console) goes to /dev/null, once, so that the
/// fuzzer's own lines on standard error stay readable.
inline void QuietConsole() {
  static bool done = false;
  if (done) return;
  done = true;
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) return;
  dup2(null, STDOUT_FILENO);
  close(null);
}

namespace detail {

inline std::string& TempDirPath() {
  static std::string path;
  return path;
}

inline void RemoveTree(const std::string& dir) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      RemoveTree(path);
    else
      unlink(path.c_str());
  }
  closedir(handle);
  rmdir(dir.c_str());
}

inline void RemoveTempDir() {
  if (!TempDirPath().empty()) RemoveTree(TempDirPath());
}

}  // namespace detail

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "\n%s:%d: check failed: %s\n", file, line, what);
  detail::RemoveTempDir();  // libFuzzer ends the process without exit()
  std::abort();
}

/// This process's own directory, made on first use and removed at exit and
/// when a check fails (a sanitizer's report leaves it behind: libFuzzer's
/// own handler of it must stay in place, to write the input out). It lies on
/// /dev/shm when TMPDIR names nothing, since the compiled configuration's
/// writer syncs every file it replaces.
inline const std::string& TempDir() {
  std::string& path = detail::TempDirPath();
  if (!path.empty()) return path;
  const char* base = std::getenv("TMPDIR");
  std::string root = base != nullptr && *base != '\0' ? base : "";
  if (root.empty()) root = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = root + "/quip-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path = pattern;
  std::atexit(detail::RemoveTempDir);
  return path;
}

/// A path under TempDir(); `subdir` is made when it is missing.
inline std::string TempPath(std::string_view subdir, std::string_view name) {
  std::string dir = TempDir();
  if (!subdir.empty()) {
    dir += "/";
    dir += subdir;
    mkdir(dir.c_str(), 0700);
  }
  return dir + "/" + std::string(name);
}

/// Replaces the file's contents with the bytes.
inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  close(fd);
}

/// The whole file, or false when it cannot be read.
inline bool ReadFile(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  out->clear();
  char block[8192];
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) out->append(block, static_cast<std::size_t>(n));
  close(fd);
  return n == 0;
}

/// The table as a run starts: every slot empty, no entries. Entries still
/// in it are released; a slot beyond EntryCount that holds one is a fault,
/// since nothing would ever release it.
inline void ResetTable() {
  for (int slot = 1; slot <= kMaxEntries; ++slot)
    FUZZ_CHECK(slot <= EntryCount || EntryTable[slot] == nullptr);
  ReleaseEntries();
  for (int slot = 0; slot <= kMaxEntries; ++slot) EntryTable[slot] = nullptr;
  EntryCount = 0;
}

/// Global state as a run starts.
inline void ResetRun() {
  ResetTable();
  TakeFileResult();
  gSettings = Settings{};
}

/// How a call of a routine that may end the run came out.
struct Outcome {
  bool Ended = false;
  int Status = 0;
};

template <typename Call>
Outcome RunUntilEnd(Call&& call) {
  try {
    call();
  } catch (const ProcessEnded& ended) {
    return Outcome{true, ended.Status};
  }
  return Outcome{};
}

/// The descriptors opened while it lives. A routine that ends the run may
/// leave a descriptor of its own open (the process would have ended); the
/// guard closes those on request, so input after input does not run out.
class DescriptorWatch {
 public:
  DescriptorWatch() {
    int probe = open("/dev/null", O_RDONLY);
    base_ = probe < 0 ? 3 : probe;
    if (probe >= 0) close(probe);
    for (int k = 0; k < kWatched; ++k) open_[k] = fcntl(base_ + k, F_GETFD) != -1;
  }

  /// The number of descriptors opened since and still open.
  int Opened() const {
    int count = 0;
    for (int k = 0; k < kWatched; ++k)
      if (!open_[k] && fcntl(base_ + k, F_GETFD) != -1) ++count;
    return count;
  }

  void CloseOpened() const {
    for (int k = 0; k < kWatched; ++k)
      if (!open_[k] && fcntl(base_ + k, F_GETFD) != -1) close(base_ + k);
  }

 private:
  static constexpr int kWatched = 32;
  int base_ = 3;
  bool open_[kWatched] = {};
};

/// libFuzzer writes a crashing input to the current directory, which a
/// target may change while it runs a routine: the artifacts go to the
/// directory the fuzzer was started in unless a prefix was given.
inline void PinArtifactPrefix(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return;
  static std::string flag;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return;
  flag = std::string("-artifact_prefix=") + cwd + "/";
  static char** args = nullptr;
  args = new char*[static_cast<std::size_t>(*argc) + 2];
  for (int i = 0; i < *argc; ++i) args[i] = (*argv)[i];
  args[*argc] = flag.data();
  args[*argc + 1] = nullptr;
  *argv = args;
  ++*argc;
}

}  // namespace fuzz
