#include "output/recent.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "build/error_numbers.h"
#include "build/posix_console.h"
#include "build/posix_directories.h"
#include "build/posix_files.h"
#include "build/posix_home.h"
#include "files/file_lock.h"
#include "files/rewrite.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

constexpr std::size_t kHashDigits = 16;
constexpr std::size_t kLineBytes = kHashDigits + 1;
constexpr mode_t kDirectoryMode = 0700;
constexpr std::string_view kHexDigits = "0123456789abcdef";
// The cache is read whole before it is rewritten, so all of it is kept for
// a put-back too.
constexpr off_t kKeptWhole = std::numeric_limits<off_t>::max();

// The cache as this run read it: made at its first use, so that a run
// without --fresh asks only gAnyRecent.
struct Cache {
  std::string Directory;
  std::string Path;
  std::string Bytes;                  // what it held when it was read
  std::vector<std::uint64_t> Hashes;  // their hashes, oldest first
  std::vector<std::uint64_t> Recent;  // the last --fresh of them, sorted
  bool Held = false;                  // locked for its rewrite since it was read
  Rewrite Rewriting;                  // the rewrite, while it is held
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

bool gAnyRecent = false;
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

void WarnUnreadable(std::string_view path) {
  if (gWarnedUnreadable) return;
  gWarnedUnreadable = true;
  ConsoleMessageLine("WARNING: recent taglines \"", path, "\" were unreadable, starting afresh");
}

void WarnUnwritten(std::string_view path) {
  ConsoleMessageLine("WARNING: recent taglines \"", path, "\" could not be written");
}

// The value of each byte as a hexadecimal digit, 16 for any other byte.
constexpr std::array<std::uint8_t, 256> HexValues() {
  std::array<std::uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[c] = 16;
    if (c >= '0' && c <= '9') values[c] = static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  }
  return values;
}

constexpr std::array<std::uint8_t, 256> kHexValues = HexValues();

bool ParseHash(std::string_view line, std::uint64_t* hash) {
  if (line.size() != kHashDigits) return false;
  std::uint64_t value = 0;
  std::uint8_t any = 0;  // a bit above the digits' for a byte that is none
  for (char c : line) {
    std::uint8_t digit = kHexValues[static_cast<unsigned char>(c)];
    any |= digit;
    value = value << 4 | (digit & 0xF);
  }
  *hash = value;
  return any < 16;
}

// The hashes of the cache's bytes, oldest first; false when a line is not
// one. The last line's LF may be missing.
bool ParseCache(std::string_view bytes, std::vector<std::uint64_t>* hashes) {
  hashes->clear();
  hashes->reserve(bytes.size() / kLineBytes + 1);
  while (!bytes.empty()) {
    std::size_t end =
        bytes.size() >= kLineBytes && bytes[kHashDigits] == '\n' ? kHashDigits : bytes.find('\n');
    std::uint64_t hash = 0;
    if (!ParseHash(bytes.substr(0, end), &hash)) return false;
    hashes->push_back(hash);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return true;
}

// The rest of an open file, read into `bytes` with room for `room` bytes
// at first: a read that comes short of the room has found the end, and one
// that fills it finds more to read. False when a read fails.
bool ReadRest(int fd, std::size_t room, std::string* bytes) {
  bytes->assign(room, '\0');
  std::size_t have = 0;
  for (;;) {
    std::size_t left = bytes->size() - have;
    std::size_t got = 0;
    if (OsRead(fd, bytes->data() + have, left, &got) != 0) return false;
    have += got;
    if (got < left) break;
    bytes->resize(2 * bytes->size());
  }
  bytes->resize(have);
  return true;
}

// The whole of an open file, a regular one (a device could give bytes
// without end); false when it cannot be read. Room for a byte more than
// its size, so that one read is enough.
bool ReadWhole(int fd, std::string* bytes) {
  OsFileInfo info;
  if (OsFileInfoOf(fd, &info) != 0 || !info.IsRegular) return false;
  return ReadRest(fd, static_cast<std::size_t>(info.Size) + 1, bytes);
}

// A cache being rewritten: its rewrite found it a regular file. Room for
// a cache of 240 recent taglines at once.
bool ReadRewritten(const Rewrite& rewrite, std::string* bytes) {
  return ReadRest(RewriteTarget(rewrite), 4096, bytes);
}

// Takes the bytes read into the cache (`read` false: they could not be
// read) as its hashes; bytes that are none are taken as an empty cache,
// with the warning.
void TakeCacheBytes(Cache& cache, bool read) {
  if (read && ParseCache(cache.Bytes, &cache.Hashes)) return;
  WarnUnreadable(cache.Path);
  cache.Bytes.clear();
  cache.Hashes.clear();
}

// Reads the cache at its path under its shared lock, so that a run
// rewriting it is never read half way. Missing: empty.
void ReadCache(Cache& cache) {
  int fd = -1;
  // Without waiting: a FIFO in its place would wait for a writer.
  int rc = OsOpen(cache.Path, O_RDONLY | O_NONBLOCK, &fd);
  if (rc == kFileNotFound || rc == kPathNotFound) return;
  bool read = rc == 0 && LockOrFail(fd, cache.Path, false, OsLockRange::Contents) == 0 &&
              ReadWhole(fd, &cache.Bytes);
  if (rc == 0) OsClose(fd, false);
  TakeCacheBytes(cache, read);
}

// The last `count` hashes.
void KeepLast(std::vector<std::uint64_t>& hashes, std::uint32_t count) {
  if (hashes.size() > count)
    hashes.erase(hashes.begin(), hashes.end() - static_cast<std::ptrdiff_t>(count));
}

// The cache's lines for the hashes, into `bytes` (whose room is used again).
void WriteCacheBytes(const std::vector<std::uint64_t>& hashes, std::string* bytes) {
  bytes->assign(hashes.size() * kLineBytes, '\n');
  char* line = bytes->data();
  for (std::uint64_t hash : hashes) {
    for (std::size_t i = 0; i < kHashDigits; ++i)
      line[i] = kHexDigits[(hash >> (60 - 4 * i)) & 0xF];
    line += kLineBytes;
  }
}

// Opens and locks the cache for its rewrite: its directories are made when
// missing, and a cache its permissions keep from being read or written
// (another user's, or one made unreadable), which holds nothing for the
// run, is made anew; only the few runs that meet it at once can lose a
// line. 0 or the error number.
int BeginCacheRewrite(const Cache& cache, Rewrite* rewrite) {
  int begun = BeginRewrite(cache.Path, kKeptWhole, rewrite, RewriteOf::Cache);
  if (begun == kPathNotFound && OsMakeDirectories(cache.Directory, kDirectoryMode) == 0)
    begun = BeginRewrite(cache.Path, kKeptWhole, rewrite, RewriteOf::Cache);
  OsFileInfo info;
  if (begun != kAccessDenied || !OsPathInfo(cache.Path, &info) || !info.IsRegular) return begun;
  OsPlace place;
  if (OsFindPlace(cache.Path, &place) == 0) OsRemoveInPlace(place, place.Name);
  OsLeavePlace(&place);
  // Not removed: a directory the user may not write to, which keeps it.
  if (OsPathInfo(cache.Path, &info)) return begun;
  WarnUnreadable(cache.Path);
  return BeginRewrite(cache.Path, kKeptWhole, rewrite, RewriteOf::Cache);
}

// Reads the cache locked for its rewrite; false when it cannot be had so.
bool ReadHeldCache(Cache& cache) {
  if (BeginCacheRewrite(cache, &cache.Rewriting) != 0) return false;
  cache.Held = true;
  TakeCacheBytes(cache, ReadRewritten(cache.Rewriting, &cache.Bytes));
  return true;
}

// The hashes the cache holds now, under the lock taken for its rewrite: a
// run that overlapped this one may have added to it since it was read.
std::vector<std::uint64_t> HashesUnderLock(const Cache& cache, const Rewrite& rewrite) {
  std::string now;
  std::vector<std::uint64_t> hashes;
  if (!ReadRewritten(rewrite, &now)) {
    WarnUnreadable(cache.Path);
  } else if (now == cache.Bytes) {
    hashes = cache.Hashes;
  } else if (!ParseCache(now, &hashes)) {
    WarnUnreadable(cache.Path);
    hashes.clear();
  }
  return hashes;
}

// The hash by which the cache knows a tagline: 64-bit FNV-1a of its bytes.
std::uint64_t TaglineHash(std::string_view tagline) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : tagline) hash = (hash ^ c) * 0x100000001b3u;
  return hash;
}

bool IsRecentHash(std::uint64_t hash) {
  const std::vector<std::uint64_t>& recent = TheCache().Recent;
  return std::binary_search(recent.begin(), recent.end(), hash);
}

}  // namespace

void LoadRecentTaglines(CacheHold hold) {
  const ChoiceSettings& choice = gSettings.Choice;
  if (!choice.Fresh) return;
  Cache& cache = TheCache();
  cache.Directory = CacheDirectory();
  cache.Path = JoinPath(cache.Directory, "recent");
  // A cache that cannot be locked for its rewrite is still read; the run
  // tries its rewrite again after the draw, and warns then.
  if (hold == CacheHold::ForTheRead || !ReadHeldCache(cache)) ReadCache(cache);
  cache.Recent = cache.Hashes;
  KeepLast(cache.Recent, choice.FreshCount);
  std::sort(cache.Recent.begin(), cache.Recent.end());
  gAnyRecent = !cache.Recent.empty();
}

bool IsRecentTagline(std::string_view tagline) {
  return gAnyRecent && IsRecentHash(TaglineHash(tagline));
}

void RememberTagline(std::string_view tagline) {
  const ChoiceSettings& choice = gSettings.Choice;
  if (!choice.Fresh) return;
  Cache& cache = TheCache();
  Rewrite& rewrite = cache.Rewriting;
  std::vector<std::uint64_t> hashes;
  if (cache.Held) {
    // Locked since it was read: no other run has written it since.
    hashes = std::move(cache.Hashes);
  } else {
    if (BeginCacheRewrite(cache, &rewrite) != 0) return WarnUnwritten(cache.Path);
    hashes = HashesUnderLock(cache, rewrite);
  }
  cache.Held = false;
  hashes.push_back(TaglineHash(tagline));
  KeepLast(hashes, choice.FreshCount);
  WriteCacheBytes(hashes, &cache.Bytes);
  int rc = RewriteWrite(&rewrite, cache.Bytes);
  if (rc == 0) {
    rc = FinishRewrite(&rewrite);
  } else {
    AbandonRewrite(&rewrite);
  }
  if (rc != 0) WarnUnwritten(cache.Path);
}
