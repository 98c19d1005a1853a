// Makes a directory the current one while it lives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

struct CurrentDirectory {
  explicit CurrentDirectory(const std::string& path) {
    char buffer[PATH_MAX];
    // Saved before the chdir below, since afterwards the old directory could no longer be asked
    // for.
    if (getcwd(buffer, sizeof buffer) != nullptr) old = buffer;
    EXPECT_EQ(chdir(path.c_str()), 0) << path;
  }
  ~CurrentDirectory() { EXPECT_EQ(chdir(old.c_str()), 0) << old; }
  // A copy would change back a second time when destroyed.
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  std::string old;
};
