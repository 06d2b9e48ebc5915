// The DOS build's behaviour: time-of-day seed, error line on standard output
// in segment:offset form, Ctrl-Break ends the run.
#include "platform/variant.h"

#include "platform/clock.h"
#include "platform/signals.h"

#include <cstdio>

std::string_view ProgramName() { return "kavro"; }

void WriteVersionLeadIn() {}

uint32_t ClockSeed() { return SeedFromTimeOfDay(ReadTimeOfDay()); }

void ReportRuntimeError(const IoFailure& failure) {
  std::printf("%s\n", KavroErrorLine(failure.Code, failure.Operation).c_str());
  std::fflush(stdout);
}

void InstallBreakHandler() { InstallBreakFlagHandler(); }
