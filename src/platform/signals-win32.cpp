// Console control events that end the program on Windows: Ctrl-C and
// Ctrl-Break, closing the console window, logging off and shutting down.
// The handlers run on a thread of their own that Windows starts for them.
#include "platform/signals.h"

#include "platform/console.h"
#include "platform/files.h"

#include <windows.h>

#include <csignal>

namespace {

bool IsBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// The temporary file goes, then the next handler (in the end Windows' own,
// which ends the process) does what it would have done.
BOOL WINAPI CleanupOnBreak(DWORD event) {
  if (IsBreak(event)) RemoveActiveTemporaryFile();
  return FALSE;
}

BOOL WINAPI CleanupOnClose(DWORD event) {
  if (!IsBreak(event)) RemoveActiveTemporaryFile();
  return FALSE;
}

BOOL WINAPI SetBreakFlag(DWORD event) {
  if (!IsBreak(event)) return FALSE;
  BreakPending = 1;
  return TRUE;
}

}  // namespace

// A process started with Ctrl-C ignored never gets CTRL_C_EVENT, so what
// was ignored stays ignored without a test here.
void InstallCleanupHandler(int signalNumber) {
  if (signalNumber == SIGINT) SetConsoleCtrlHandler(CleanupOnBreak, TRUE);
  if (signalNumber == SIGTERM) SetConsoleCtrlHandler(CleanupOnClose, TRUE);
}

// Windows has no file size signal: a write past a limit fails by itself.
void InstallTerminationHandlers() { InstallCleanupHandler(SIGTERM); }

// The control handlers do their work on their own thread (or leave a flag),
// so there is nothing recorded here but a pending Ctrl-Break.
void HonourSignals() { HonourBreak(); }

void InstallBreakFlagHandler() { SetConsoleCtrlHandler(SetBreakFlag, TRUE); }
