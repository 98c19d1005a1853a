#include "files/search.h"

#include "build/identity.h"
#include "build/posix_files.h"

namespace {

bool IsCandidate(std::string_view path) {
  OsFileInfo info;
  return OsPathInfo(path, &info) && !info.IsDirectory;
}

}  // namespace

std::string SearchDirList(std::string_view name, std::string_view list) {
  if (IsCandidate(name)) return SearchResultFor({}, name);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view dir = list.substr(start, end - start);
    start = end + 1;
    // An empty entry is the current directory, which was searched first.
    if (dir.empty()) continue;
    if (IsCandidate(JoinPath(dir, name))) return SearchResultFor(dir, name);
  }
  return {};
}
