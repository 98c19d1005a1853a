// The random generator: a 32-bit linear congruential generator whose draws
// are reduced to a range by the high half of a 64-bit product.
#pragma once

#include <cstdint>

#include "build/identity.h"

extern std::uint32_t RandomSeed;

/// Sets RandomSeed from the clock, as the program's identity takes it.
void SeedRandom();

/// One step of the generator: seed × 134775813 + 1, modulo 2^32.
std::uint32_t NextSeed(std::uint32_t seed);

/// Advances RandomSeed by one step and returns a number from 0 to range − 1;
/// a range of 0 gives 0 and still takes its step. The range is as wide as
/// the identity's random word.
RandomWord RandomBelow(RandomWord range);

/// Advances RandomSeed by one step and returns ⌊RandomSeed × range ÷ 2^32⌋,
/// a number from 0 to range − 1 as RandomBelow gives it, for a range of up
/// to 64 bits in both identities: a draw among all the taglines of several
/// files, or in proportion to quantities, outgrows the DOS identity's 16
/// bits. A range of 0 gives 0 and still takes its step.
std::uint64_t RandomBelowWide(std::uint64_t range);
