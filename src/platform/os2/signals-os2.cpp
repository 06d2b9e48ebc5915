// Ctrl-C and Ctrl-Break on OS/2: the system raises XCPT_SIGNAL in the
// program, and the runtime's exception handler, registered around the run
// (runtime-os2.cpp), removes the temporary file being written and leaves
// the exception to OS/2, which ends the program as it ends any. velsor has
// no Ctrl-Break handling of its own; there are no other signals to record
// (signals-freestanding.cpp).
#include "platform/signals.h"

#include "platform/file_replacement.h"
#include "platform/os2/runtime-os2.h"

namespace {

void RemoveTemporaryOnSignal() { RemoveActiveTemporaryFile(); }

}  // namespace

void InstallBreakFlagHandler() {}
void InstallEndingSignalHandler(int) { SetOs2SignalAction(RemoveTemporaryOnSignal); }

std::string_view EndingEventsText(bool withCtrlC) {
  if (!withCtrlC) return {};
  return "\nA run ended with Ctrl-C or Ctrl-Break removes its temporary file and ends\n"
         "as OS/2 ends a program.\n";
}
