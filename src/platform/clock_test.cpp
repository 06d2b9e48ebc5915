#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, SecondsSinceMidnightFromOneReading) {
  SetClockSource({[] { return TimeOfDay{23, 10, 1, 25}; }, [] { return 0u; }, [] {}, [] { return int64_t{0}; }});
  EXPECT_DOUBLE_EQ(TimeOfDaySeconds(), 23 * 3600 + 10 * 60 + 1.25);
  UseHostClock();
}

TEST(Clock, SeedFormsAndTheGenerator) {
  // 30 seconds, 99 hundredths, 13 hours, 45 minutes: bytes 1E 63 0D 2D.
  EXPECT_EQ(SeedFromTimeOfDay({13, 45, 30, 99}), 0x1E630D2Du);
  // Draws of 0 to 20 from known states: the state advances to
  // state * 134775813 + 1 and the draw is state * 21 / 2^32.
  const struct {
    uint32_t State, Next, Draw;
  } cases[] = {
      {0, 1, 0},
      {77, 0x6A8FB582u, 8},
      {0xFFFFFFFFu, 0xF7F77BFCu, 20},
  };
  for (const auto& c : cases) {
    RandomState = c.State;
    EXPECT_EQ(RandomBelow(21), c.Draw) << "state " << c.State;
    EXPECT_EQ(RandomState, c.Next) << "state " << c.State;
  }
}

}  // namespace
