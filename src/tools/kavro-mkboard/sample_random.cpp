/*
 * Derives a generator's start from seed and part, then steps it by a fixed odd constant and mixes
 * each state into the output, so equal arguments replay equal numbers.
 */
#include "sample_random.h"

namespace {

constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;

uint64_t Mixed(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

SampleRandom RandomFor(uint64_t seed, uint64_t part) {
  // The + 1 keeps part 0 from starting at the bare seed.
  return SampleRandom{Mixed(seed + kGoldenGamma * (part + 1))};
}

uint64_t NextRandom(SampleRandom& random) {
  random.State += kGoldenGamma;
  return Mixed(random.State);
}

uint32_t SampleBelow(SampleRandom& random, uint32_t bound) {
  // Multiply-shift: uniform enough for a sample board and the same everywhere.
  return static_cast<uint32_t>(((NextRandom(random) >> 32) * bound) >> 32);
}
