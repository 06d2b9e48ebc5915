#include "driver/run.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "platform/variant.h"

#include <csignal>

int main(int argc, char** argv) {
  // A file grown past its limit fails the write (and the run) cleanly rather
  // than killing the program half-way through the bulletin.
  std::signal(SIGXFSZ, SIG_IGN);
  InstallTerminationHandlers();
  InstallBreakHandler();
  StartConsoleOutput();
  return RunProgram(argc, argv);
}
