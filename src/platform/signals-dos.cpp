// Ctrl-Break and Ctrl-C on DOS: the program hooks int 1Bh (the BIOS's
// Ctrl-Break) and int 23h (DOS's Ctrl-C) itself, since with the screen
// written to video memory DOS would seldom look for Ctrl-C; both only set
// BreakPending, which the next console output honours ("^C", status 255).
// The old vectors come back when the program ends. There are no other
// signals to record.
#include "platform/signals.h"

#include "platform/console.h"
#include "platform/dos_calls-dos.h"
#include "platform/runtime-dos.h"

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
  for (int i = 0; i < 2; ++i) {
    // int 21h AH=25h: DS:DX the handler. DS is the program's own otherwise,
    // so the old segment goes in through a short stretch of assembly.
    const uint16_t segment = static_cast<uint16_t>(OldVectors[i] >> 16);
    const uint16_t offset = static_cast<uint16_t>(OldVectors[i]);
    asm volatile("pushw %%ds\n\tmovw %1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | kBreakVectors[i])), "r"(segment), "d"(offset)
                 : "memory");
  }
}

}  // namespace

void InstallBreakFlagHandler() {
  for (int i = 0; i < 2; ++i) {
    // int 21h AH=35h: ES:BX the vector now.
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(static_cast<uint16_t>(0x3500 | kBreakVectors[i]))
                 : "memory");
    OldVectors[i] = static_cast<uint32_t>(segment) << 16 | offset;
  }
  SetDosExitAction(RestoreVectors);
  // int 21h AH=25h with DS:DX = CS:the handler.
  const uint16_t handler = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&DosBreakHandler));
  for (uint8_t vector : kBreakVectors)
    asm volatile("pushw %%ds\n\tpushw %%cs\n\tpopw %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | vector)), "d"(handler)
                 : "memory");
}

void InstallCleanupHandler(int) {}
void InstallCleanupHandlers() {}
void InstallEndingSignalHandler(int) {}
void InstallTerminationHandlers() {}

void HonourSignals() { HonourBreak(); }
void HonourEndingSignal() {}
void AllowSignalsToEndTheRun(bool) {}
int RecordedSignal() { return 0; }
void EndWithRecordedSignal() {}

// DOS ends a run from outside only by Ctrl-Break, which kavro's own line
// of the help text tells.
std::string_view EndingEventsText(bool) { return {}; }
