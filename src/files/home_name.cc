#include "files/home_name.h"

#include "build/posix_files.h"
#include "build/posix_home.h"

std::string ResolveHomeName(std::string_view name) {
  if (!name.starts_with("~/")) return std::string(name);
  std::string home = OsHomeDirectory();
  // A name holding a byte 0 names no file: the test says "no file" and an
  // open fails with "file not found", as for any missing file.
  if (home.empty()) return std::string(1, '\0');
  return JoinPath(home, name.substr(2));
}
