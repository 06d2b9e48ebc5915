// The console on DOS: the model is copied to the colour text screen's
// memory at B800:0000 (80 x 25 cells of a character and an attribute), at
// most once a clock tick while it changes and once more at the end, and the
// cursor is put where the model has it; a Ctrl-C key waiting is taken then.
// Standard output goes through DOS (handle 1), with each LF written as CR LF.
#include "platform/console.h"

#include "platform/dos/dos_calls-dos.h"
#include "platform/dos/runtime-dos.h"

namespace {

constexpr uint16_t kVideoSegment = 0xB800;
// The BIOS data area's tick counter (18.2 a second), at 0040:006C.
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kTickCounter = 0x006C;

bool Drawn = false;   // the model has been drawn on at all
bool Pending = false; // changes not yet on the screen
uint16_t PaintedAtTick = 0;

// The Ctrl-C key: DOS looks for it only in console input and output through
// DOS, which a run has none of (with BREAK ON some DOSes look in every call,
// DOSBox's not), so the screen takes it from the BIOS's keyboard buffer
// when it is the next key there, as a break for the next console output.
// Ctrl-Break comes through int 1Bh whatever the program does.
void TakeCtrlCKey() {
  constexpr uint8_t kCtrlC = 3;
  uint16_t key;
  bool none;
  // int 16h AH=01h: the next key without taking it; ZF set when there is none.
  asm volatile("int $0x16" : "=a"(key), "=@ccz"(none) : "a"(uint16_t{0x0100}) : "memory");
  if (none || static_cast<uint8_t>(key) != kCtrlC) return;
  // int 16h AH=00h: takes it.
  asm volatile("int $0x16" : "=a"(key) : "a"(uint16_t{0}) : "memory");
  BreakPending = 1;
}

void Paint() {
  TakeCtrlCKey();
  const ScreenModel& screen = Screen();
  uint16_t offset = 0;
  for (const auto& row : screen.Cells)
    for (const ScreenCell& cell : row) {
      WriteFarWord(kVideoSegment, offset, static_cast<uint16_t>(cell.Attribute << 8 | cell.Character));
      offset += 2;
    }
  // int 10h AH=02h: the cursor to row DH, column DL of page 0.
  CallVideoBios({.Ax = 0x0200,
                 .Bx = 0,
                 .Dx = static_cast<uint16_t>((screen.CursorRow - 1) << 8 | (screen.CursorColumn - 1))});
  Pending = false;
  PaintedAtTick = ReadFarWord(kBiosDataSegment, kTickCounter);
}

void ScreenChanged() {
  Drawn = true;
  Pending = true;
  if (ReadFarWord(kBiosDataSegment, kTickCounter) != PaintedAtTick) Paint();
}

constexpr ConsoleObserver kVideoMemory{ScreenChanged, ScreenChanged};

}  // namespace

void StartConsoleOutput() {
  // int 10h AH=08h: the character and attribute (AH) under the cursor.
  StartUpAttribute = static_cast<uint8_t>(CallVideoBios({.Ax = 0x0800, .Bx = 0}).Ax >> 8);
  SetConsoleObserver(&kVideoMemory);
}

// Text alone on standard output: the model is never drawn on the screen.
void StartTextOutput() {}

void FlushConsole() {
  if (Pending) Paint();
}

// The lines after the screen (the error line, the report) go through DOS at
// the cursor: it goes to the start of a row of their own.
void FinishConsoleOutput() {
  if (!Drawn) return;
  if (Screen().CursorColumn != 1) EndLine();
  Paint();
}

int ConsoleOutputError() { return 0; }

void WriteStandardOutput(std::string_view bytes) { WriteDosText(1, bytes.data(), bytes.size()); }
