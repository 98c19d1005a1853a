/*
 * Gives a test a scratch directory made by mkdtemp and takes it away again in the destructor. The
 * methods that take a name go through File, so names are relative to Path, while the two free
 * functions take full paths. Trouble in the constructor, Read and WriteFileBytes is reported with
 * ADD_FAILURE, which fails the test but lets it run on.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quiptest.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  Path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only directories behind; make them removable.
  for (auto it = std::filesystem::recursive_directory_iterator(Path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The increment enters a directory only after this body, so the mode must change here first.
    // is_directory follows links; without the symlink test, chmod would reach a directory outside
    // the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
  }
  chmod(Path.c_str(), 0700);
  std::filesystem::remove_all(Path, ec);
}

std::string TempDir::File(std::string_view name) const { return Path + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string path = File(name);
  WriteFileBytes(path, bytes);
  return path;
}

std::string TempDir::Read(std::string_view name) const {
  std::string path = File(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::Exists(std::string_view name) const {
  // lstat does not follow links, so a dangling symlink counts as existing.
  struct stat st;
  return lstat(File(name).c_str(), &st) == 0;
}

std::string TempDir::MakeDir(std::string_view name) const {
  std::string path = File(name);
  std::filesystem::create_directories(path);
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}
