#include <gtest/gtest.h>

#include "output/random.h"

TEST(RandomOs2, RangeIsThirtyTwoBits) {
  EXPECT_EQ(static_cast<RandomWord>(70000u), 70000u);
  // A quantity of -1 is a range of about 4.3 billion lines.
  EXPECT_EQ(static_cast<RandomWord>(static_cast<std::uint32_t>(-1)), 4294967295u);
  RandomSeed = 0;
  for (int i = 0; i < 1000; ++i) EXPECT_LT(RandomBelow(4294967295u), 4294967295u);
}
