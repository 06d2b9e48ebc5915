// Honouring a recorded ending signal, the same on every host.
#include "platform/signals.h"

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/signal_record.h"

#include <exception>

volatile std::sig_atomic_t RecordedSignalNumber = 0;

namespace {

bool SignalsEndTheRun = true;

}  // namespace

void HonourEndingSignal() {
  // The recorded number is not cleared here, so a later call passes this test again.
  if (RecordedSignalNumber == 0 || !SignalsEndTheRun || std::uncaught_exceptions() > 0) return;
  // The status follows the shell's rule of 128 plus the signal number: SIGTERM, 15, gives 143.
  EndProgram(128 + RecordedSignalNumber);
}

void AllowSignalsToEndTheRun(bool allowed) { SignalsEndTheRun = allowed; }

void HonourSignals() {
  HonourEndingSignal();
  HonourBreak();
}

int RecordedSignal() { return RecordedSignalNumber; }
