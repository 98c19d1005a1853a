// A fresh directory under the system's temporary directory, removed with
// everything in it when the test ends.
#pragma once

#include <string>
#include <string_view>

struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The full path of a name inside the directory.
  std::string File(std::string_view name) const;
  /// Writes bytes to a file (created or replaced); returns its full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  /// The bytes of a file; fails the test when it cannot be read.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  /// Creates a subdirectory; returns its full path.
  std::string MakeDir(std::string_view name) const;

  std::string Path;
};

/// Reads a whole file by its full path; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
