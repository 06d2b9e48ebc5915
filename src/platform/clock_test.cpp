#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, SecondsSinceMidnightFromOneReading) {
  SetClockSource({[] { return TimeOfDay{23, 10, 1, 25}; }, [] { return 0u; }, [] {}});
  EXPECT_DOUBLE_EQ(TimeOfDaySeconds(), 23 * 3600 + 10 * 60 + 1.25);
  UseHostClock();
}

TEST(Clock, SeedFormsAndTheGenerator) {
  EXPECT_EQ(SeedFromTimeOfDay({13, 45, 30, 99}), (30u << 24) + (99u << 16) + (13u << 8) + 45u);
  EXPECT_EQ(SeedFromMilliseconds(123456789u), 123456789u);
  RandomState = 0;
  EXPECT_EQ(RandomBelow(21), 0u);  // state 1: 21 / 2^32 rounds down to 0
  EXPECT_EQ(RandomState, 1u);
  RandomState = 0xFFFFFFFFu;
  const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
  EXPECT_EQ(RandomBelow(21), static_cast<uint32_t>((uint64_t{next} * 21) >> 32));
  RandomState = 77;
  const uint32_t first = RandomBelow(21);
  RandomState = 77;
  EXPECT_EQ(RandomBelow(21), first);  // the same seed repeats the draw
}

}  // namespace
