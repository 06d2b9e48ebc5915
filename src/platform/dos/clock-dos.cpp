// The clock on DOS: the time of day from int 21h AH=2Ch, with hundredths.
// The count that only moves forward is the time of day with a day added at
// each midnight that passes between two readings (CountedMilliseconds), so
// that a run across midnight reports its true length.
#include "platform/clock.h"

#include "platform/dos/dos_calls-dos.h"

namespace {

DayCounter Days;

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

int64_t HostMonotonic() { return CountedMilliseconds(Days, HostTimeOfDay()); }
