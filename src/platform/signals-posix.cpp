#include "platform/signals.h"

#include "platform/console.h"
#include "platform/files.h"

#include <signal.h>

namespace {

// Only async-signal-safe calls: unlink in RemoveActiveTemporaryFile, then
// the default action restored and the signal raised again, so that the
// parent sees the program ended by it.
void OnEndingSignal(int signalNumber) {
  RemoveActiveTemporaryFile();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnBreak(int) { BreakPending = 1; }

}  // namespace

void InstallCleanupHandler(int signalNumber) {
  struct sigaction previous {};
  if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(signalNumber, &action, nullptr);
}

void InstallTerminationHandlers() {
  signal(SIGXFSZ, SIG_IGN);
  InstallCleanupHandler(SIGTERM);
  InstallCleanupHandler(SIGHUP);
}

void HonourSignals() { HonourBreak(); }

void InstallBreakFlagHandler() {
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}
