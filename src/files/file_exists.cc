/*
 * Tells whether a name leads to a regular file, doing its own matching of "*" and "?". A name is
 * split after its last slash: without a wildcard there, one lookup decides; otherwise the
 * directory is read until an entry both matches and is regular. Wildcards in earlier components
 * are taken literally. Nothing is remembered between calls, so an answer can be outdated by the
 * next one.
 */
#include "files/file_exists.h"

#include <string>

#include "build/posix_files.h"
#include "files/file_checks.h"

// Only the latest "*" is retried, so no recursion is needed: "a*b" against "abcb" first lets "*"
// take nothing, fails at "c", then widens it until the final "b" fits.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Let the last "*" take one byte more and try again from there.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

bool IsOrdinaryFile(std::string_view path) {
  OsFileInfo info;
  return OsPathInfo(path, &info) && info.IsRegular;
}

bool AnyOrdinaryFileMatches(std::string_view name, std::size_t lastStart) {
  // The slash stays with the directory, so "/x*" searches "/" and not an empty name.
  std::string dir = lastStart == 0 ? std::string(".") : std::string(name.substr(0, lastStart));
  std::string_view pattern = name.substr(lastStart);
  OsDirectory handle;
  if (!OsOpenDirectory(dir, &handle)) return false;
  bool found = false;
  std::string entry;
  while (!found && OsNextDirectoryName(&handle, &entry)) {
    if (!WildcardMatch(pattern, entry)) continue;
    // A directory or FIFO that matches does not end the search.
    found = IsOrdinaryFile(JoinPath(dir, entry));
  }
  OsCloseDirectory(&handle);
  return found;
}

}  // namespace

namespace {

// Where the last component of a name begins, and whether it holds a
// wildcard; without one no directory is read, stat() alone answers.
struct NameParts {
  std::size_t LastStart = 0;
  bool Wildcards = false;
};

NameParts PartsOf(std::string_view name) {
  NameParts parts;
  std::size_t slash = name.rfind('/');
  // For "tags/a*" this is 5, the index of "a".
  parts.LastStart = slash == std::string_view::npos ? 0 : slash + 1;
  parts.Wildcards = name.find_first_of("*?", parts.LastStart) != std::string_view::npos;
  return parts;
}

}  // namespace

bool FileExists(std::string_view name) {
  if (name.empty() || NameHasNul(name)) return false;
  NameParts parts = PartsOf(name);
  if (!parts.Wildcards) return IsOrdinaryFile(name);
  return AnyOrdinaryFileMatches(name, parts.LastStart);
}

bool FileExistsWithBytes(std::string_view name) {
  if (name.empty() || NameHasNul(name)) return false;
  NameParts parts = PartsOf(name);
  if (parts.Wildcards)
    return AnyOrdinaryFileMatches(name, parts.LastStart) && !FileHoldsNoByte(name);
  // One stat answers both.
  OsFileInfo info;
  return OsPathInfo(name, &info) && info.IsRegular && info.Size > 0;
}

// Unlike FileExists, accepts directories, FIFOs and devices, and expands no wildcards.
bool NameExists(std::string_view name) {
  OsFileInfo info;
  return OsPathInfo(name, &info);
}
