/*
 * Picks text or screen output before the run starts, and acts on a recorded signal only after
 * RunProgram returns.
 */
#include "driver/run.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "platform/variant.h"

int main(int argc, char** argv) {
  InstallTerminationHandlers();
  InstallBreakHandler();
  if (AsksForCheck(argc, argv))
    StartTextOutput();
  else
    StartConsoleOutput();
  const int status = RunProgram(argc, argv);
  EndWithRecordedSignal();
  return status;
}
