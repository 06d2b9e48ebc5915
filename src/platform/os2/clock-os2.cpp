// The clock on OS/2: the time of day from DosGetDateTime, with hundredths,
// for the elapsed time (a day added at each midnight between two readings,
// CountedMilliseconds, as on DOS), and the milliseconds since the system
// started (DosQuerySysInfo's QSV_MS_COUNT) for the panel's seed.
#include "platform/clock.h"

#include "platform/os2/os2_calls-os2.h"

namespace {

DayCounter Days;

}  // namespace

TimeOfDay HostTimeOfDay() {
  os2::DateTime now{};
  DosGetDateTime(&now);
  return {now.Hours, now.Minutes, now.Seconds, now.Hundredths};
}

uint32_t HostMilliseconds() {
  os2::Ulong count = 0;
  DosQuerySysInfo(os2::kQsvMsCount, os2::kQsvMsCount, &count, sizeof count);
  return count;
}

void HostWait() {
  const TimeOfDay start = HostTimeOfDay();
  for (;;) {
    DosSleep(1);
    const TimeOfDay now = HostTimeOfDay();
    if (now.Hundredths != start.Hundredths || now.Seconds != start.Seconds) return;
  }
}

int64_t HostMonotonic() { return CountedMilliseconds(Days, HostTimeOfDay()); }
