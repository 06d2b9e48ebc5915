#include "driver/run.h"

#include "bbsfiles/board_writer.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "support/process.h"
#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

// A clock whose first reading of each kind is the run's start and every
// later one its end: the time of day from seconds since the epoch in the
// local zone, the monotonic clock as given.
struct ClockScript {
  int64_t StartEpochMilliseconds, StopEpochMilliseconds;
  int64_t StartMonotonic, StopMonotonic;
};
ClockScript Script;
int TimeReadings = 0;
int MonotonicReadings = 0;

TimeOfDay ScriptedTimeOfDay() {
  const int64_t at = TimeReadings++ == 0 ? Script.StartEpochMilliseconds : Script.StopEpochMilliseconds;
  const time_t seconds = static_cast<time_t>(at / 1000);
  tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(at % 1000 / 10)};
}
uint32_t ScriptedMilliseconds() { return 0; }
void ScriptedWait() {}
int64_t ScriptedMonotonic() { return MonotonicReadings++ == 0 ? Script.StartMonotonic : Script.StopMonotonic; }

// The local zone of the table's cases for the time of the test.
class BerlinTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = getenv("TZ");
    if (zone != nullptr) SavedZone = zone;
    HadZone = zone != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    if (HadZone)
      setenv("TZ", SavedZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    UseHostClock();
  }
  std::string SavedZone;
  bool HadZone = false;
};

// 2026-03-29 01:00 UTC: Berlin goes from 02:00 CET to 03:00 CEST;
// 2026-10-25 01:00 UTC: from 03:00 CEST back to 02:00 CET;
// 2026-12-28 23:00 UTC: midnight in Berlin.
constexpr int64_t kSpringChange = 1774746000000;
constexpr int64_t kAutumnChange = 1792890000000;
constexpr int64_t kBerlinMidnight = 1798498800000;

TEST_F(BerlinTime, ElapsedTimeIsTheRunsRealDurationWhateverTheWallClockDoes) {
  const struct {
    const char* Name;
    ClockScript Clock;
    const char* Shown;
  } cases[] = {
      {"an ordinary run", {kBerlinMidnight - 3600000, kBerlinMidnight - 3598750, 5000, 6250}, "1.25"},
      {"across midnight", {kBerlinMidnight - 500, kBerlinMidnight + 750, 10, 1260}, "1.25"},
      {"across the spring change", {kSpringChange - 10, kSpringChange + 10, 777, 797}, "0.02"},
      {"across the autumn change", {kAutumnChange - 10, kAutumnChange + 10, 777, 797}, "0.02"},
      {"the wall clock stepped back ten minutes", {kBerlinMidnight - 3600000, kBerlinMidnight - 4200000, 0, 30},
       "0.03"},
      {"the wall clock stepped forward an hour", {kBerlinMidnight - 7200000, kBerlinMidnight - 3600000, 0, 5},
       "0.01"},
  };
  Script = {kSpringChange, kSpringChange, 0, 0};
  TimeReadings = 0;
  if (ScriptedTimeOfDay().Hours != 3) GTEST_SKIP() << "the time zone Europe/Berlin is not installed";
  TemporaryDirectory board;
  WriteBoard(SmallBoard(), board.Path);
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(board.Path.c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Script = c.Clock;
    TimeReadings = 0;
    MonotonicReadings = 0;
    SetClockSource({ScriptedTimeOfDay, ScriptedMilliseconds, ScriptedWait, ScriptedMonotonic});
    const char* argv[] = {"kavro", "TOPDL", "/A"};
    EXPECT_EQ(RunProgram(3, argv), 0);
    EXPECT_EQ(ScreenRowText(7), std::string(" Elapsed Time... ") + c.Shown + " seconds.");
  }
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

}  // namespace
