/*
 * Checks a generator whose state is the shared RandomSeed: a draw first steps the seed, then
 * scales the new seed to the range, so a test that draws sets RandomSeed beforehand.
 */
#include "output/random.h"

#include <gtest/gtest.h>

TEST(Random, StepsFromZero) {
  std::uint32_t seed = 0;
  const std::uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u};
  for (std::uint32_t want : expected) {
    // Each result feeds the next step, modulo 2^32: 0 gives 1, and 1 gives 134775813 + 1.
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

TEST(Random, TheWideDrawReducesAsTheNarrowOneDoesAndReachesPast32Bits) {
  // ⌊seed × range ÷ 2^32⌋ for every width: the narrow draw's for a range it
  // has, and for a range of 2^40 exactly seed × 2^8, whose top bits only
  // the wide draw keeps.
  for (std::uint32_t seed : {0u, 1u, 0x12345678u, 0xFFFFFFFEu}) {
    for (std::uint64_t range :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{65535}}) {
      RandomSeed = seed;
      RandomWord narrow = RandomBelow(static_cast<RandomWord>(range));
      // The narrow draw has stepped the seed, so it is set back for both draws to scale the same
      // one.
      RandomSeed = seed;
      EXPECT_EQ(RandomBelowWide(range), narrow) << seed << " " << range;
    }
    RandomSeed = seed;
    std::uint64_t wide = RandomBelowWide(std::uint64_t{1} << 40);
    // From seed 0 the step gives 1, so the draw is 256.
    EXPECT_EQ(wide, std::uint64_t{NextSeed(seed)} << 8);
    RandomSeed = seed;
    EXPECT_LT(RandomBelowWide(~std::uint64_t{0}), ~std::uint64_t{0});
  }
}
