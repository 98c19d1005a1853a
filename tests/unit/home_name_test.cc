// Names under the home directory: HOME first, the password file's entry of
// the user without it, and only a leading "~/".
#include "files/home_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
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

TEST_F(HomeName, WithoutHomeThePasswordEntryOfTheUser) {
  // The test program may use the system's own lookup as the reference.
  struct passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  std::string expected =
      std::string(entry->pw_dir) + (std::string(entry->pw_dir) == "/" ? "" : "/");
  unsetenv("HOME");
  EXPECT_EQ(ResolveHomeName("~/kitchen.tag"), expected + "kitchen.tag");
  setenv("HOME", "", 1);
  EXPECT_EQ(ResolveHomeName("~/kitchen.tag"), expected + "kitchen.tag");
}

}  // namespace
