#include "files/search.h"

#include <algorithm>
#include <vector>

#include "build/identity.h"
#include "build/posix_files.h"

namespace {

bool IsCandidate(std::string_view path) {
  OsFileInfo info;
  return OsPathInfo(path, &info) && !info.IsDirectory;
}

// "." names the current directory, where a relative name has just been
// looked for by itself.
bool IsCurrentDirectory(std::string_view dir, std::string_view name) {
  return (dir == "." || dir == "./") && !name.starts_with('/');
}

}  // namespace

std::string SearchDirList(std::string_view name, std::string_view list) {
  if (IsCandidate(name)) return SearchResultFor({}, name);
  // A PATH often names a directory twice; each file is asked about once.
  std::vector<std::string> tested;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view dir = list.substr(start, end - start);
    start = end + 1;
    // An empty entry is the current directory too.
    if (dir.empty() || IsCurrentDirectory(dir, name)) continue;
    std::string candidate = JoinPath(dir, name);
    if (std::find(tested.begin(), tested.end(), candidate) != tested.end()) continue;
    if (IsCandidate(candidate)) return SearchResultFor(dir, name);
    tested.push_back(std::move(candidate));
  }
  return {};
}
