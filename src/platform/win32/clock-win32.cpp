// The clock readings on Windows: the local time with milliseconds (cut to
// hundredths) and the tick counter, which wraps after 49.7 days as a 32-bit
// millisecond counter does.
#include "platform/clock.h"

#include <windows.h>

TimeOfDay HostTimeOfDay() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

uint32_t HostMilliseconds() { return GetTickCount(); }

void HostWait() { Sleep(1); }

int64_t HostMonotonic() { return static_cast<int64_t>(GetTickCount64()); }
