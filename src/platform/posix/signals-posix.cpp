#include "platform/signals.h"

#include "platform/signal_record.h"

#include "platform/console.h"
#include "platform/file_replacement.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool Recording[NSIG] = {};  // the signals whose handler records them

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};

// Only async-signal-safe calls: unlink in RemoveActiveTemporaryFile, then
// the default action restored and the signal raised again, so that the
// parent sees the program ended by it.
void OnSignalCleanUpAndEnd(int signalNumber) {
  RemoveActiveTemporaryFile();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void OnEndingSignal(int signalNumber) {
  RecordEndingSignal(signalNumber);
}

void OnBreak(int) { BreakPending = 1; }

bool IgnoredAtStart(int signalNumber) {
  struct sigaction previous {};
  return sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN;
}

}  // namespace

void InstallCleanupHandler(int signalNumber) {
  if (IgnoredAtStart(signalNumber)) return;
  struct sigaction action {};
  action.sa_handler = OnSignalCleanUpAndEnd;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(signalNumber, &action, nullptr);
}

void InstallCleanupHandlers() {
  signal(SIGXFSZ, SIG_IGN);
  for (const int signalNumber : kEndingSignals) InstallCleanupHandler(signalNumber);
  InstallCleanupHandler(SIGINT);
}

void InstallEndingSignalHandler(int signalNumber) {
  if (IgnoredAtStart(signalNumber) || signalNumber <= 0 || signalNumber >= NSIG) return;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // and no SA_RESTART
  if (sigaction(signalNumber, &action, nullptr) == 0) Recording[signalNumber] = true;
}

void InstallTerminationHandlers() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  for (int signalNumber : kEndingSignals) InstallEndingSignalHandler(signalNumber);
}

void EndWithRecordedSignal() {
  // From here on there is nothing left to clean up: a signal that comes now
  // ends the program as it would any other.
  for (int each = 1; each < NSIG; ++each)
    if (Recording[each]) signal(each, SIG_DFL);
  const int signalNumber = RecordedSignal();
  if (signalNumber == 0) return;
  std::fflush(stdout);
  std::fflush(stderr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);  // not reached: the default action ends the program
}

void InstallBreakFlagHandler() {
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns and honours the break
  sigaction(SIGINT, &action, nullptr);
}

std::string_view EndingEventsText(bool withCtrlC) {
  if (withCtrlC) {
    return "\nA run ended by a signal (Ctrl-C, SIGTERM, SIGHUP and the like) finishes its\n"
           "screen, removes its temporary file and ends as killed by that signal.\n";
  }
  return "\nA run ended by another signal (SIGTERM, SIGHUP and the like) finishes its\n"
         "screen, removes its temporary file and ends as killed by that signal.\n";
}
