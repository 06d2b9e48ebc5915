// velsor keeps the conventions of OS/2: the panel's seed from the
// millisecond counter, the error line on standard error with a flat address
// and the thread, the version screen one row lower, and no Ctrl-Break
// handling of its own: Ctrl-C ends it as the system ends a program, after
// the run's own clean ending.
#include "platform/variant.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

#include <csignal>  // SIGINT
#include <cstdio>

std::string_view ProgramName() { return "velsor"; }

void WriteVersionLeadIn() { EndLine(); }

uint32_t ClockSeed() { return SeedFromMilliseconds(ReadMillisecondCounter()); }

void ReportRuntimeError(const IoFailure& failure) {
  std::fprintf(stderr, "%s\n", VelsorErrorLine(failure.Code, failure.Operation).c_str());
}

std::string InterruptionText() {
  return std::string(EndingEventsText(true));
}

void InstallBreakHandler() { InstallEndingSignalHandler(SIGINT); }
