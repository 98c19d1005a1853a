// The generator of the DOS build, seeded from the time of day.
#include <gtest/gtest.h>

#include "build/posix_clock.h"
#include "output/random.h"

TEST(RandomDos, WorkedExampleAtThirteenFortyFive) {
  TimeOfDay time;
  time.Hours = 13;
  time.Minutes = 45;
  time.Seconds = 30;
  time.Hundredths = 25;
  RandomSeed = TimeOfDaySeed(time);
  EXPECT_EQ(RandomSeed, 504958253u);
  // Seven entries: the draw steps to 1387296226 and gives entry 3.
  EXPECT_EQ(RandomBelow(7) + 1, 3);
  EXPECT_EQ(RandomSeed, 1387296226u);
  // A quantity of 1915: the next draw steps to 1498076523 and gives line 668.
  EXPECT_EQ(RandomBelow(1915) + 1, 668);
  EXPECT_EQ(RandomSeed, 1498076523u);
}

TEST(RandomDos, RangeIsSixteenBits) {
  // 70000 taken as the DOS build's random word is 70000 mod 65536.
  EXPECT_EQ(static_cast<RandomWord>(70000u), 4464);
  EXPECT_EQ(static_cast<RandomWord>(65536u), 0);
}
