/*
 * Sends the clock readings through one swappable set of functions, the host's own until
 * SetClockSource replaces it. On top of them it turns a time of day into seconds, a forward count
 * or a seed. The generator's state is global, so a draw depends on the last seed and the draws
 * since.
 */
#include "platform/clock.h"
#include "platform/clock_testing.h"

uint32_t RandomState = 0;

namespace {

constexpr ClockSource kHostClock{HostTimeOfDay, HostMilliseconds, HostWait, HostMonotonic};
ClockSource Source = kHostClock;

}  // namespace

TimeOfDay ReadTimeOfDay() { return Source.ReadTime(); }
uint32_t ReadMillisecondCounter() { return Source.Milliseconds(); }
void WaitForClockStep() { Source.Wait(); }
int64_t ReadMonotonicMilliseconds() { return Source.Monotonic(); }

void SetClockSource(const ClockSource& source) { Source = source; }
void UseHostClock() { Source = kHostClock; }

double TimeOfDaySeconds() {
  const TimeOfDay time = ReadTimeOfDay();
  return time.Hours * 3600.0 + time.Minutes * 60.0 + time.Seconds + time.Hundredths / 100.0;
}

int64_t CountedMilliseconds(DayCounter& counter, const TimeOfDay& time) {
  constexpr int64_t kMillisecondsADay = int64_t{86400} * 1000;
  const int64_t now = ((time.Hours * 60 + time.Minutes) * 60 + time.Seconds) * int64_t{1000} + time.Hundredths * 10;
  // Strictly less, so a repeated reading adds no day; 86399990 followed by 0 does, giving
  // 86400000.
  if (counter.LastReading >= 0 && now < counter.LastReading) ++counter.Days;
  counter.LastReading = now;
  return counter.Days * kMillisecondsADay + now;
}

uint32_t SeedFromTimeOfDay(const TimeOfDay& time) {
  return (static_cast<uint32_t>(time.Seconds) << 24) + (static_cast<uint32_t>(time.Hundredths) << 16) +
         (static_cast<uint32_t>(time.Hours) << 8) + static_cast<uint32_t>(time.Minutes);
}

uint32_t SeedFromMilliseconds(uint32_t milliseconds) { return milliseconds; }

uint32_t Reseed() { return RandomState = ClockSeed(); }

uint32_t RandomBelow(uint32_t n) {
  RandomState = RandomState * 134775813u + 1u;
  // The product needs 64 bits: its upper half is the draw, always below a nonzero n.
  return static_cast<uint32_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}
