#include "platform/clock.h"

#include <time.h>

uint32_t RandomState = 0;

namespace {

TimeOfDay HostTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
}

uint32_t HostMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// An interrupted pause ends early; the caller honours the signal.
void HostWait() {
  const timespec pause{0, 1000000};  // 1 ms: the clock steps every 10 ms
  nanosleep(&pause, nullptr);
}

int64_t HostMonotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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

uint32_t SeedFromTimeOfDay(const TimeOfDay& time) {
  return (static_cast<uint32_t>(time.Seconds) << 24) + (static_cast<uint32_t>(time.Hundredths) << 16) +
         (static_cast<uint32_t>(time.Hours) << 8) + static_cast<uint32_t>(time.Minutes);
}

uint32_t SeedFromMilliseconds(uint32_t milliseconds) { return milliseconds; }

uint32_t Reseed() { return RandomState = ClockSeed(); }

uint32_t RandomBelow(uint32_t n) {
  RandomState = RandomState * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}
