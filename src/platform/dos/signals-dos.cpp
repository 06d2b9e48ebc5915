// Ctrl-Break and Ctrl-C on DOS: the program hooks int 1Bh (the BIOS's
// Ctrl-Break) and int 23h (DOS's Ctrl-C) itself, since with the screen
// written to video memory DOS would seldom look for Ctrl-C; both only set
// BreakPending, which the next console output honours ("^C", status 255).
// The old vectors come back when the program ends. There are no other
// signals to record (signals-freestanding.cpp).
#include "platform/signals.h"

#include "platform/console.h"
#include "platform/dos/dos_calls-dos.h"
#include "platform/dos/runtime-dos.h"

extern "C" void DosBreakHandler();

// The handler: sets BreakPending in the data segment (which the code
// segment keeps, runtime-dos.cpp) and returns to the interrupted code,
// which then goes on.
asm(R"(
  .text
  .globl DosBreakHandler
DosBreakHandler:
  pushw %ds
  movw %cs:DosDataSegment, %ds
  movl $1, BreakPending
  popw %ds
  iret
)");

namespace {

constexpr uint8_t kBreakVectors[] = {0x1B, 0x23};
uint32_t OldVectors[2];  // segment:offset as DOS gives them

void RestoreVectors() {
  for (int i = 0; i < 2; ++i) SetDosVector(kBreakVectors[i], OldVectors[i]);
}

}  // namespace

void InstallBreakFlagHandler() {
  for (int i = 0; i < 2; ++i) OldVectors[i] = DosVector(kBreakVectors[i]);
  SetRuntimeExitAction(RestoreVectors);
  const uint32_t handler = HandlerVector(DosBreakHandler);
  for (uint8_t vector : kBreakVectors) SetDosVector(vector, handler);
}

void InstallEndingSignalHandler(int) {}

// DOS ends a run from outside only by Ctrl-Break, which kavro's own line
// of the help text tells.
std::string_view EndingEventsText(bool) { return {}; }
