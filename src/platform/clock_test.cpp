#include "platform/clock.h"
#include "platform/clock_testing.h"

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

// The count made from the time of day alone (the DOS clock) moves forward
// across midnight by the true time that passed.
TEST(Clock, TheCountFromTheTimeOfDayGoesOnAcrossMidnight) {
  const struct {
    TimeOfDay Reading;
    int64_t Count;
  } readings[] = {
      {{23, 59, 59, 50}, 86399500},           // the first reading: as the time of day
      {{23, 59, 59, 50}, 86399500},           // the same reading: no day added
      {{23, 59, 59, 99}, 86399990},
      {{0, 0, 0, 0}, 86400000},               // midnight: a day added
      {{0, 0, 1, 25}, 86401250},              // 1.25 s after it
      {{0, 0, 1, 24}, 2 * 86400000 + 1240},   // earlier than before: taken as the next day
  };
  DayCounter counter;
  for (const auto& r : readings)
    EXPECT_EQ(CountedMilliseconds(counter, r.Reading), r.Count)
        << r.Reading.Hours << ":" << r.Reading.Minutes << ":" << r.Reading.Seconds << "." << r.Reading.Hundredths;
}

}  // namespace
