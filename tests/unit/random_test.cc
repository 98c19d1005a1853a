/*
 * Checks the seed step and the bounded draw, whose state is the global RandomSeed, so the draw
 * tests set it before each call.
 */
#include "output/random.h"

#include <gtest/gtest.h>

TEST(Random, StepsFromZero) {
  std::uint32_t seed = 0;
  const std::uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u};
  for (std::uint32_t want : expected) {
    // The result is fed back, so one wrong step also spoils the later values.
    seed = NextSeed(seed);
    EXPECT_EQ(seed, want);
  }
}

TEST(Random, RangeZeroGivesZeroAndStillSteps) {
  RandomSeed = 0;
  EXPECT_EQ(RandomBelow(0), 0u);
  EXPECT_EQ(RandomSeed, 1u);
}

TEST(Random, ResultIsBelowTheRangeForExtremeSeeds) {
  for (std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 0x80000000u, 0xFFFFFFFEu}) {
    for (RandomWord range : {RandomWord{1}, RandomWord{7}, RandomWord{65535}}) {
      RandomSeed = seed;
      EXPECT_LT(RandomBelow(range), range);
    }
  }
}
