// The clock on DOS: the time of day from int 21h AH=2Ch, with hundredths.
// The count that only moves forward is the time of day with a day added at
// each midnight that passes between two readings, so that a run across
// midnight reports its true length.
#include "platform/clock.h"

#include "platform/dos_calls-dos.h"

namespace {

constexpr int64_t kMillisecondsADay = 86400 * 1000;
int64_t LastReading = -1;
int64_t DaysPassed = 0;

int64_t MillisecondsOfDay(const TimeOfDay& time) {
  return ((time.Hours * 60 + time.Minutes) * 60 + time.Seconds) * int64_t{1000} + time.Hundredths * 10;
}

}  // namespace

TimeOfDay HostTimeOfDay() {
  // CH hours, CL minutes, DH seconds, DL hundredths.
  const DosRegisters r = CallDos({.Ax = 0x2C00});
  return {r.Cx >> 8, r.Cx & 0xFF, r.Dx >> 8, r.Dx & 0xFF};
}

uint32_t HostMilliseconds() { return static_cast<uint32_t>(HostMonotonic()); }

void HostWait() {
  const TimeOfDay start = HostTimeOfDay();
  for (;;) {
    const TimeOfDay now = HostTimeOfDay();
    if (now.Hundredths != start.Hundredths || now.Seconds != start.Seconds) return;
  }
}

int64_t HostMonotonic() {
  const int64_t now = MillisecondsOfDay(HostTimeOfDay());
  if (LastReading >= 0 && now < LastReading) ++DaysPassed;
  LastReading = now;
  return DaysPassed * kMillisecondsADay + now;
}
