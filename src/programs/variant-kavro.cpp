// kavro keeps the conventions of DOS: the panel's seed from the time of day,
// the error line on standard output with its location in segment:offset
// form, and Ctrl-C or Ctrl-Break ending the run with status 255.
#include "platform/variant.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

#include <string>

std::string_view ProgramName() { return "kavro"; }

void WriteVersionLeadIn() {}

uint32_t ClockSeed() { return SeedFromTimeOfDay(ReadTimeOfDay()); }

void ReportRuntimeError(const IoFailure& failure) {
  WriteStandardOutput(KavroErrorLine(failure.Code, failure.Operation) + "\n");
}

std::string InterruptionText() {
  return "  255  interrupted with Ctrl-C\n" + std::string(EndingEventsText(false));
}

void InstallBreakHandler() { InstallBreakFlagHandler(); }
