// The OS/2 identity returns the full path of the directory that holds the
// file, with symbolic links, "." and ".." resolved and letters kept.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "files/search.h"
#include "support/current_directory.h"
#include "support/temp_dir.h"

namespace {

std::string RealPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result, hence the free below; on failure it
  // returns null, which becomes an empty string here and which free accepts.
  char* resolved = realpath(path.c_str(), nullptr);
  std::string result = resolved != nullptr ? resolved : "";
  free(resolved);
  return result;
}

TEST(SearchDirListOs2, TheNameItselfGivesItsFullPath) {
  TempDir dir;
  std::string work = dir.MakeDir("Work");
  dir.Write("Work/QUIP.CFG", "here");
  std::string other = dir.MakeDir("other");
  dir.Write("other/QUIP.CFG", "there");
  CurrentDirectory current(work);
  // The expected side is resolved too, since the temporary directory may itself lie behind a
  // symbolic link.
  EXPECT_EQ(SearchDirList("QUIP.CFG", other), RealPath(work) + "/QUIP.CFG");
}

TEST(SearchDirListOs2, ALaterEntryGivesItsRealPath) {
  TempDir dir;
  std::string work = dir.MakeDir("work");
  std::string bin = dir.MakeDir("Bin");
  dir.Write("Bin/QUIP.CFG", "cfg");
  ASSERT_EQ(symlink(bin.c_str(), dir.File("linked").c_str()), 0);
  dir.MakeDir("work/Rel");
  dir.Write("work/Rel/QUIP.CFG", "cfg");
  // The entries "Rel" and "./Rel/" are found only from work, so this must precede the searches.
  CurrentDirectory current(work);
  const std::string real = RealPath(bin) + "/QUIP.CFG";
  const std::string rel = RealPath(dir.File("work/Rel")) + "/QUIP.CFG";
  // A failed RealPath would leave just "/QUIP.CFG", and the cases below would compare against a
  // path never resolved.
  ASSERT_NE(real, "/QUIP.CFG");
  struct Case {
    std::string List;
    std::string Expected;
  } cases[] = {
      {bin, real},
      {bin + "/", real},
      {"::" + bin + ":", real},
      {bin + "/../Bin/.", real},
      {dir.File("linked"), real},
      {"Rel", rel},
      {"./Rel/", rel},
      {"missing:Rel:" + bin, rel},  // the first one found wins
  };
  // A mismatch prints its list and the remaining cases still run.
  for (const Case& c : cases) EXPECT_EQ(SearchDirList("QUIP.CFG", c.List), c.Expected) << c.List;
}

}  // namespace
