// Console control events that end the program on Windows: Ctrl-C and
// Ctrl-Break, closing the console window, logging off and shutting down.
// The handlers run on a thread of their own that Windows starts for them;
// they record the event (or remove the temporary file) and return.
#include "platform/signals.h"

#include "platform/signal_record.h"

#include "platform/console.h"
#include "platform/file_replacement.h"

#include <windows.h>

#include <csignal>
#include <cstdio>

namespace {

// Windows' own status for a program that Ctrl-C ended.
constexpr DWORD kControlCExitStatus = 0xC000013A;

bool RecordingBreak = false;
bool RecordingClose = false;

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

// Ctrl-C, Ctrl-Break as SIGINT; the console closed, logging off or the
// system shutting down as SIGTERM. Windows ends the program once a close
// event's handler returns: the temporary file goes first.
BOOL WINAPI RecordEvent(DWORD event) {
  if (IsBreak(event)) {
    if (!RecordingBreak) return FALSE;
    RecordEndingSignal(SIGINT);
    return TRUE;
  }
  if (!RecordingClose) return FALSE;
  RecordEndingSignal(SIGTERM);
  RemoveActiveTemporaryFile();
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

void InstallCleanupHandlers() {
  InstallCleanupHandler(SIGINT);
  InstallCleanupHandler(SIGTERM);
}

void InstallEndingSignalHandler(int signalNumber) {
  const bool first = !RecordingBreak && !RecordingClose;
  if (signalNumber == SIGINT) RecordingBreak = true;
  if (signalNumber == SIGTERM) RecordingClose = true;
  if (first && (RecordingBreak || RecordingClose)) SetConsoleCtrlHandler(RecordEvent, TRUE);
}

// Windows has no signal for a full pipe or a file past a size limit: such
// a write fails by itself.
void InstallTerminationHandlers() { InstallEndingSignalHandler(SIGTERM); }

// A recorded Ctrl-C ends the program with Windows' own status for it; a
// closed console, as Windows would end it.
void EndWithRecordedSignal() {
  RecordingBreak = RecordingClose = false;
  const int signalNumber = RecordedSignal();
  if (signalNumber == 0) return;
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(signalNumber == SIGINT ? kControlCExitStatus : 128 + signalNumber);
}

void InstallBreakFlagHandler() { SetConsoleCtrlHandler(SetBreakFlag, TRUE); }

std::string_view EndingEventsText(bool withCtrlC) {
  if (withCtrlC) {
    return "\nA run ended with Ctrl-C or Ctrl-Break finishes its screen, removes its\n"
           "temporary file and ends as Windows ends a program on Ctrl-C (status\n"
           "0xC000013A). Closing its console window, logging off or shutting down\n"
           "removes the temporary file first.\n";
  }
  return "\nClosing the console window of a run, logging off or shutting down removes\n"
         "its temporary file first.\n";
}
