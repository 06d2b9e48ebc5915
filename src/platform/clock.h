// The clock and the random generator seeded from it.
#pragma once

#include <cstdint>

/// A local time of day as the PC clock gives it.
struct TimeOfDay {
  int Hours;
  int Minutes;
  int Seconds;
  int Hundredths;
};

/// Local time of day with hundredths.
TimeOfDay ReadTimeOfDay();
/// A 32-bit count of milliseconds since boot (wraps).
uint32_t ReadMillisecondCounter();
/// Sleeps until the clock has probably moved on (a millisecond or so).
void WaitForClockStep();
/// Milliseconds of a clock that only moves forward, at the same pace
/// whatever is done to the time of day (steps, daylight saving, midnight).
int64_t ReadMonotonicMilliseconds();

/// The host's own readings (clock-posix.cpp, clock-win32.cpp).
TimeOfDay HostTimeOfDay();
uint32_t HostMilliseconds();
void HostWait();
int64_t HostMonotonic();

/// Seconds since midnight with hundredths, from one clock reading.
double TimeOfDaySeconds();

/// A count of milliseconds that only moves forward, made from readings of
/// the time of day alone (for a host that has no other clock): a reading
/// earlier than the one before means that midnight has passed, and a day is
/// added. Two midnights between two readings count as one.
struct DayCounter {
  int64_t LastReading = -1;  // milliseconds since midnight, -1 before the first
  int64_t Days = 0;
};
/// The count for this reading of the time of day.
int64_t CountedMilliseconds(DayCounter& counter, const TimeOfDay& time);

/// The 32-bit state of the linear congruential generator.
extern uint32_t RandomState;
/// The seed forms of the two programs.
uint32_t SeedFromTimeOfDay(const TimeOfDay& time);
uint32_t SeedFromMilliseconds(uint32_t milliseconds);
/// The seed that this program takes from the clock now.
uint32_t ClockSeed();
/// RandomState := ClockSeed(); returns the seed.
uint32_t Reseed();
/// Advances the state to state * 134775813 + 1 and returns (state * n) / 2^32.
uint32_t RandomBelow(uint32_t n);
