// Test switch of the clock: apart from clock.h so that the program's own
// callers never see it. Defined in clock.cpp.
#pragma once

#include "platform/clock.h"

#include <cstdint>

/// Where the clock readings come from; tests put their own functions here.
struct ClockSource {
  TimeOfDay (*ReadTime)();
  uint32_t (*Milliseconds)();
  void (*Wait)();
  int64_t (*Monotonic)();
};
/// Replaces the clock; UseHostClock puts the real one back.
void SetClockSource(const ClockSource& source);
void UseHostClock();
