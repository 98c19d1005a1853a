#include "output/recent.h"

#include <fcntl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build/posix_console.h"
#include "build/posix_directories.h"
#include "build/posix_files.h"
#include "build/posix_home.h"
#include "files/error_numbers.h"
#include "files/rewrite.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

constexpr std::size_t kHashDigits = 16;
constexpr mode_t kDirectoryMode = 0700;
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::vector<std::uint64_t> gRecent;  // the recent hashes, sorted
bool gWarnedUnreadable = false;

// The directory of the cache, as the XDG base directories place state. A
// relative XDG_STATE_HOME is no such directory; without it and without a
// home directory there is no place for the cache at all.
std::string CacheDirectory() {
  std::string state = EnvironmentValue("XDG_STATE_HOME");
  if (!state.starts_with('/')) {
    std::string home = OsHomeDirectory();
    if (home.empty()) FailWith("--fresh needs XDG_STATE_HOME or a home directory");
    state = JoinPath(home, ".local/state");
  }
  return JoinPath(state, "quipsmith");
}

std::string CachePath() { return JoinPath(CacheDirectory(), "recent"); }

void WarnUnreadable(std::string_view path) {
  if (gWarnedUnreadable) return;
  gWarnedUnreadable = true;
  ConsoleMessageLine("WARNING: recent taglines \"", path, "\" were unreadable, starting afresh");
}

void WarnUnwritten(std::string_view path) {
  ConsoleMessageLine("WARNING: recent taglines \"", path, "\" could not be written");
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHash(std::string_view line, std::uint64_t* hash) {
  if (line.size() != kHashDigits) return false;
  std::uint64_t value = 0;
  for (char c : line) {
    int digit = HexValue(c);
    if (digit < 0) return false;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  *hash = value;
  return true;
}

// The hashes of the cache's bytes, oldest first; false when a line is not
// one. The last line's LF may be missing.
bool ParseCache(std::string_view bytes, std::vector<std::uint64_t>* hashes) {
  hashes->clear();
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::uint64_t hash = 0;
    if (!ParseHash(bytes.substr(0, end), &hash)) return false;
    hashes->push_back(hash);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return true;
}

// The whole of an open regular file; false when it cannot be read.
bool ReadWhole(int fd, std::string* bytes) {
  OsFileInfo info;
  if (OsFileInfoOf(fd, &info) != 0 || !info.IsRegular) return false;
  bytes->clear();
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    if (OsRead(fd, buffer, sizeof buffer, &got) != 0) return false;
    if (got == 0) return true;
    bytes->append(buffer, got);
  }
}

// The cache's hashes as the file at `path` holds them, read without its
// lock: it is only ever replaced whole. Missing: none.
std::vector<std::uint64_t> ReadCache(const std::string& path) {
  std::vector<std::uint64_t> hashes;
  int fd = -1;
  // Without waiting: a FIFO in its place would wait for a writer.
  int rc = OsOpen(path, O_RDONLY | O_NONBLOCK, &fd);
  if (rc == kFileNotFound || rc == kPathNotFound) return hashes;
  std::string bytes;
  bool read = rc == 0 && ReadWhole(fd, &bytes);
  if (rc == 0) OsClose(fd, false);
  if (!read || !ParseCache(bytes, &hashes)) {
    WarnUnreadable(path);
    hashes.clear();
  }
  return hashes;
}

// The last `count` hashes.
void KeepLast(std::vector<std::uint64_t>& hashes, std::uint32_t count) {
  if (hashes.size() > count)
    hashes.erase(hashes.begin(), hashes.end() - static_cast<std::ptrdiff_t>(count));
}

std::string CacheBytes(const std::vector<std::uint64_t>& hashes) {
  std::string bytes;
  bytes.reserve(hashes.size() * (kHashDigits + 1));
  for (std::uint64_t hash : hashes) {
    for (int shift = 60; shift >= 0; shift -= 4) bytes += kHexDigits[(hash >> shift) & 0xF];
    bytes += '\n';
  }
  return bytes;
}

}  // namespace

std::uint64_t TaglineHash(std::string_view tagline) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : tagline) hash = (hash ^ c) * 0x100000001b3u;
  return hash;
}

void LoadRecentTaglines() {
  const ChoiceSettings& choice = gSettings.Choice;
  if (!choice.Fresh) return;
  gRecent = ReadCache(CachePath());
  KeepLast(gRecent, choice.FreshCount);
  std::sort(gRecent.begin(), gRecent.end());
}

bool AnyRecentTaglines() { return !gRecent.empty(); }

bool IsRecentHash(std::uint64_t hash) {
  return std::binary_search(gRecent.begin(), gRecent.end(), hash);
}

bool IsRecentTagline(std::string_view tagline) {
  return !gRecent.empty() && IsRecentHash(TaglineHash(tagline));
}

void RememberTagline(std::string_view tagline) {
  const ChoiceSettings& choice = gSettings.Choice;
  if (!choice.Fresh) return;
  const std::string directory = CacheDirectory();
  const std::string path = JoinPath(directory, "recent");
  if (OsMakeDirectories(directory, kDirectoryMode) != 0) return WarnUnwritten(path);
  // A rewrite writes a device or a FIFO directly, and a FIFO would hold the
  // run until a reader came: a cache is only ever a regular file.
  OsFileInfo info;
  if (OsPathInfo(path, &info) && !info.IsRegular) return WarnUnwritten(path);
  Rewrite rewrite;
  int begun = BeginRewrite(path, &rewrite, RewriteOf::Cache);
  if (begun == kAccessDenied && OsPathInfo(path, &info)) {
    // A cache its permissions keep from being read or written (another
    // user's, or one made unreadable) holds nothing for the run and is made
    // anew. Only the few runs that meet it at once can lose a line.
    OsPlace place;
    if (OsFindPlace(path, &place) == 0) OsRemoveInPlace(place, place.Name);
    OsLeavePlace(&place);
    begun = BeginRewrite(path, &rewrite, RewriteOf::Cache);
  }
  if (begun != 0) return WarnUnwritten(path);
  // What the cache holds now, under the lock: a run that overlapped this
  // one may have added to it since it was read.
  std::string bytes;
  std::vector<std::uint64_t> hashes;
  int fd = RewriteTarget(rewrite);
  if (fd >= 0 && (!ReadWhole(fd, &bytes) || !ParseCache(bytes, &hashes))) {
    WarnUnreadable(path);
    hashes.clear();
  }
  hashes.push_back(TaglineHash(tagline));
  KeepLast(hashes, choice.FreshCount);
  int rc = RewriteWrite(&rewrite, CacheBytes(hashes));
  if (rc == 0) {
    rc = FinishRewrite(&rewrite);
  } else {
    AbandonRewrite(&rewrite);
  }
  if (rc != 0) WarnUnwritten(path);
}
