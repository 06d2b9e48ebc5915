// The clock readings of a POSIX host.
#include "platform/clock.h"

#include <time.h>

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
