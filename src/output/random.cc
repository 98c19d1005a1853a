#include "output/random.h"

std::uint32_t RandomSeed = 0;

namespace {
constexpr std::uint32_t kMultiplier = 0x08088405;  // 134775813
}

void SeedRandom() { RandomSeed = ClockSeed(); }

std::uint32_t NextSeed(std::uint32_t seed) { return seed * kMultiplier + 1u; }

RandomWord RandomBelow(RandomWord range) {
  RandomSeed = NextSeed(RandomSeed);
  return static_cast<RandomWord>((static_cast<std::uint64_t>(RandomSeed) * range) >> 32);
}
