// The DOS build's behaviour: time-of-day seed, error line on standard output
// in segment:offset form, Ctrl-Break ends the run.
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

std::string_view InterruptionText() {
  return "  255  interrupted with Ctrl-C\n"
         "\nA run ended by another signal (SIGTERM, SIGHUP and the like) finishes its\n"
         "screen, removes its temporary file and ends as killed by that signal.\n";
}

void InstallBreakHandler() { InstallBreakFlagHandler(); }
