#include "build/posix_home.h"

#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include "build/posix_console.h"

namespace {

// The programs are linked statically, and a static program cannot load the
// name service modules that getpwuid() needs, so the local password file is
// read with its plain parser. A user whose entry comes from a directory
// service gets HOME from the login that started the session.
std::string PasswordFileHome(uid_t user) {
  FILE* file = fopen("/etc/passwd", "re");
  if (file == nullptr) return {};
  std::string home;
  while (struct passwd* entry = fgetpwent(file)) {
    if (entry->pw_uid != user) continue;
    if (entry->pw_dir != nullptr) home = entry->pw_dir;
    break;
  }
  fclose(file);
  return home;
}

}  // namespace

std::string OsHomeDirectory() {
  std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home;
  return PasswordFileHome(getuid());
}
