// The DOS identity returns the candidate exactly as it was built.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "files/search.h"
#include "support/current_directory.h"
#include "support/temp_dir.h"

namespace {

TEST(SearchDirListDos, TheNameItselfIsReturnedUnchanged) {
  TempDir dir;
  dir.Write("QUIP.CFG", "here");
  std::string other = dir.MakeDir("other");
  dir.Write("other/QUIP.CFG", "there");
  CurrentDirectory current(dir.Path);
  EXPECT_EQ(SearchDirList("QUIP.CFG", other), "QUIP.CFG");
  EXPECT_EQ(SearchDirList("other/QUIP.CFG", ""), "other/QUIP.CFG");
}

TEST(SearchDirListDos, ALaterEntryGivesThePathAsBuilt) {
  TempDir dir;
  std::string work = dir.MakeDir("work");
  std::string bin = dir.MakeDir("Bin");
  dir.Write("Bin/QUIP.CFG", "cfg");
  dir.MakeDir("work/rel");
  dir.Write("work/rel/QUIP.CFG", "cfg");
  CurrentDirectory current(work);
  struct Case {
    std::string List;
    std::string Expected;
  } cases[] = {
      {bin, bin + "/QUIP.CFG"},
      {bin + "/", bin + "/QUIP.CFG"},
      {"::" + bin + ":", bin + "/QUIP.CFG"},
      {bin + "/../Bin", bin + "/../Bin/QUIP.CFG"},  // nothing resolved
      {bin + "//", bin + "//QUIP.CFG"},
      {"rel", "rel/QUIP.CFG"},
      {"./rel/", "./rel/QUIP.CFG"},
      {"missing:rel:" + bin, "rel/QUIP.CFG"},  // the first one found wins
      {bin + ":rel", bin + "/QUIP.CFG"},
      // "." and entries named twice are each looked at once; the result is
      // the same.
      {".:missing:missing/:" + bin + ":" + bin, bin + "/QUIP.CFG"},
      {"./:rel:rel/", "rel/QUIP.CFG"},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchDirList("QUIP.CFG", c.List), c.Expected) << c.List;
}

}  // namespace
