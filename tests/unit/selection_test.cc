// Drawing a line: a draw that skips reading past the end it has found gives
// what reading the file from its first line on every draw gives.
#include "output/selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/config_entry.h"
#include "files/file_result.h"
#include "output/random.h"
#include "support/current_directory.h"
#include "support/temp_dir.h"

namespace {

struct Outcome {
  bool Found = false;
  std::string Tagline;
  std::uint32_t SeedAfter = 0;
};

// Every draw reads the file from its first line, as the draws were first
// written; nothing is remembered between them.
Outcome DrawByReadingEveryTime(std::uint32_t seed, const ConfigEntry& entry) {
  RandomSeed = seed;
  auto range = static_cast<RandomWord>(static_cast<std::uint32_t>(EntryQuantity(entry)));
  for (int draw = 0; draw < 100; ++draw) {
    std::uint32_t line = static_cast<std::uint32_t>(RandomBelow(range)) + 1;
    std::uint64_t ignored = 0;
    std::string tagline = ReadTaglineAt(line, EntryFileName(entry), &ignored);
    if (!tagline.empty()) return {true, tagline, RandomSeed};
  }
  return {};
}

TEST(DrawLineOf, GivesWhatReadingEveryDrawAgainGives) {
  TempDir dir;
  CurrentDirectory current(dir.Path);
  // Empty lines among the taglines, and a file that ends with empty lines,
  // with and without a last line end.
  struct File {
    const char* Name;
    std::string Bytes;
    std::int32_t Lines;
  } files[] = {
      {"a.tag", "One\r\n\r\nTwo\r\n\r\n\r\nThree", 6},
      {"b.tag", "\r\n\r\nOnly\r\n\r\n", 4},
      {"c.tag",
       "First\nSecond\n\x1A"
       "After the mark\r\n",
       2},
  };
  for (const File& f : files) {
    dir.Write(f.Name, f.Bytes);
    // The quantity as counted, one more, and a count that has gone stale
    // 10 and 100 times over.
    for (std::int32_t quantity : {f.Lines, f.Lines + 1, 10 * f.Lines, 100 * f.Lines}) {
      ConfigEntry entry = MakeEntry("Tags", f.Name, quantity);
      int compared = 0;
      for (std::uint32_t seed = 0; seed < 100; ++seed) {
        // A draw that fails ends the run; those seeds are left to the
        // end-to-end tests.
        Outcome want = DrawByReadingEveryTime(seed * 2654435761u, entry);
        if (!want.Found) continue;
        RandomSeed = seed * 2654435761u;
        DrawLineOf(entry);
        EXPECT_EQ(ChosenTagline, want.Tagline) << f.Name << " quantity " << quantity;
        EXPECT_EQ(RandomSeed, want.SeedAfter) << f.Name << " quantity " << quantity;
        ++compared;
      }
      EXPECT_GT(compared, 0) << f.Name << " quantity " << quantity;
    }
  }
  EXPECT_EQ(TakeFileResult(), 0);
}

}  // namespace
