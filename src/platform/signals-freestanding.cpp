// The signal services that a freestanding host (DOS, OS/2) does without:
// neither records a signal nor catches one for a companion tool, so these
// do nothing, and HonourSignals honours only a pending Ctrl-Break. Each
// host's own part (signals-dos.cpp, signals-os2.cpp) has its Ctrl-Break and
// Ctrl-C handling, the ending handler and the help text's words.
#include "platform/signals.h"

#include "platform/console.h"

void InstallCleanupHandler(int) {}
void InstallCleanupHandlers() {}
void InstallTerminationHandlers() {}

void HonourSignals() { HonourBreak(); }
void HonourEndingSignal() {}
void AllowSignalsToEndTheRun(bool) {}
int RecordedSignal() { return 0; }
void EndWithRecordedSignal() {}
