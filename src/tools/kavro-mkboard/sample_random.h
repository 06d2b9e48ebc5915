// The sample board's random numbers: a small generator of its own, so that
// a seed gives the same board with every compiler and library.
#pragma once

#include <cstdint>

/// A splitmix64 generator; its whole state is one number.
struct SampleRandom {
  uint64_t State = 0;
};

/// A generator for one part of the board: the seed mixed with the part's
/// number, so that parts do not depend on the order they are made in.
SampleRandom RandomFor(uint64_t seed, uint64_t part);
/// The next 64 random bits.
uint64_t NextRandom(SampleRandom& random);
/// A number from 0 to bound - 1 (bound at least 1).
uint32_t SampleBelow(SampleRandom& random, uint32_t bound);
