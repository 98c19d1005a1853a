// Names under the home directory: HOME first, the password file's entry of
// the user without it, and only a leading "~/".
#include "files/home_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

// Sets HOME (or removes it) for one test and puts it back afterwards.
class HomeName : public testing::Test {
 protected:
  void SetUp() override {
    const char* home = getenv("HOME");
    if (home != nullptr) saved_ = home;
  }
  void TearDown() override {
    if (saved_)
      setenv("HOME", saved_->c_str(), 1);
    else
      unsetenv("HOME");
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(HomeName, TildeSlashIsTheHomeDirectory) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ada", "/home/ada/taglines/kitchen.tag"},
      {"/home/ada/", "/home/ada/taglines/kitchen.tag"},
      {"/", "/taglines/kitchen.tag"},
  };
  for (const auto& [home, resolved] : cases) {
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(ResolveHomeName("~/taglines/kitchen.tag"), resolved) << home;
  }
  // Every other name is itself.
  for (const char* name :
       {"~", "~ada/kitchen.tag", "taglines/~/kitchen.tag", "/abs/x", "", "./~/x"})
    EXPECT_EQ(ResolveHomeName(name), name);
}

// The home directory of the user's entry in the local password file, which
// is what the programs consult; nullopt when the user has no entry there.
std::optional<std::string> PasswordFileHome() {
  FILE* file = fopen("/etc/passwd", "re");
  if (file == nullptr) return std::nullopt;
  std::optional<std::string> home;
  while (struct passwd* entry = fgetpwent(file))
    if (entry->pw_uid == getuid()) {
      home = entry->pw_dir;
      break;
    }
  fclose(file);
  return home;
}

TEST_F(HomeName, WithoutHomeThePasswordEntryOfTheUser) {
  std::optional<std::string> home = PasswordFileHome();
  // Without any home directory, "~/" names no file: a name with a byte 0.
  std::string expected(1, '\0');
  if (home) expected = *home + (home->ends_with('/') ? "" : "/") + "kitchen.tag";
  unsetenv("HOME");
  EXPECT_EQ(ResolveHomeName("~/kitchen.tag"), expected);
  setenv("HOME", "", 1);
  EXPECT_EQ(ResolveHomeName("~/kitchen.tag"), expected);
}

}  // namespace
