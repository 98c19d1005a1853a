/*
 * Keeps a single 32-bit state, RandomSeed, which both draws step before scaling it to their range,
 * so each draw shifts the numbers that later ones give.
 */
#include "output/random.h"

#include "build/fault_seam.h"

std::uint32_t RandomSeed = 0;

namespace {
constexpr std::uint32_t kMultiplier = 0x08088405;  // 134775813
}

void SeedRandom() {
  if (!SeedFixedByTest(&RandomSeed)) RandomSeed = ClockSeed();
}

std::uint32_t NextSeed(std::uint32_t seed) { return seed * kMultiplier + 1u; }

RandomWord RandomBelow(RandomWord range) {
  RandomSeed = NextSeed(RandomSeed);
  return static_cast<RandomWord>((static_cast<std::uint64_t>(RandomSeed) * range) >> 32);
}

std::uint64_t RandomBelowWide(std::uint64_t range) {
  RandomSeed = NextSeed(RandomSeed);
  // The 96-bit product's top 64 bits, in two halves that fit 64 bits each.
  std::uint64_t seed = RandomSeed;
  // Only the lower half is rounded down, as the upper one's share is whole: seed 2^31 and range 6
  // give 0 + 3.
  return seed * (range >> 32) + ((seed * (range & 0xFFFFFFFFu)) >> 32);
}
