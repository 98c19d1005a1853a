/*
 * Checks that PadRight returns exactly Length characters: "abcde" at 33 gains 28 blanks, forty
 * characters are cut to 33, and length 0 gives an empty string.
 */
#include "run/pad_right.h"

#include <gtest/gtest.h>

TEST(PadRight, FillsCutsAndKeeps) {
  struct Case {
    std::string Source;
    std::uint8_t Length;
    std::string Expected;
  } cases[] = {
      {"abcde", 33, "abcde" + std::string(28, ' ')},
      {std::string(40, 'x'), 33, std::string(33, 'x')},
      {" ", 33, std::string(33, ' ')},
      {"exact", 5, "exact"},
      {"anything", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PadRight(c.Source, c.Length, ' '), c.Expected) << c.Source;
  EXPECT_EQ(PadRight("ab", 4, '.'), "ab..");
}
