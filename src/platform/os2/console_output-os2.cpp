// The console on OS/2: the model drawn through VIO, each picture its rows
// of cells (character and attribute) and the cursor, paced as on every
// host (StartLiveConsole). NormalAttribute comes from the cell under the
// cursor at start-up (VioReadCellStr). The screen is left in its mode where
// VioGetMode gives 80 x 25 already, else set to 80 x 25 colour text
// (VioSetMode). Standard output goes to handle 1, each LF written as CR LF.
#include "platform/console.h"

#include "platform/clock.h"
#include "platform/os2/runtime-os2.h"
#include "platform/os2/vio_calls-os2.h"

namespace {

constexpr size_t kRowBytes = kScreenColumns * 2;

void Paint() {
  const ScreenModel& screen = Screen();
  uint8_t cells[kScreenRows * kRowBytes];
  size_t at = 0;
  for (const auto& row : screen.Cells)
    for (const ScreenCell& cell : row) {
      cells[at++] = cell.Character;
      cells[at++] = cell.Attribute;
    }
  os2::VioWrtCellStr(cells, static_cast<uint16_t>(sizeof cells), 0, 0);
  os2::VioSetCurPos(static_cast<uint16_t>(screen.CursorRow - 1), static_cast<uint16_t>(screen.CursorColumn - 1));
}

void MarkCleared() {}

constexpr LiveConsole kVio{Paint, MarkCleared, HostMonotonic};

}  // namespace

void StartConsoleOutput() {
  os2::VioMode mode;
  if (os2::VioGetMode(mode) != 0 || mode.Columns != kScreenColumns || mode.Rows != kScreenRows)
    os2::VioSetMode(kScreenColumns, kScreenRows);
  uint16_t row = 0, column = 0;
  uint8_t cell[2] = {' ', 0x07};
  uint16_t size = sizeof cell;
  if (os2::VioGetCurPos(row, column) == 0 && os2::VioReadCellStr(cell, size, row, column) == 0 && size == 2)
    StartUpAttribute = cell[1];
  StartLiveConsole(kVio);
}

// Text alone on standard output: the model is never drawn on the screen.
void StartTextOutput() {}

void FlushConsole() { FlushLiveConsole(); }

// The lines after the screen (the error line, the warnings) go through
// DosWrite at the cursor: it goes to the start of a row of their own.
void FinishConsoleOutput() {
  if (!LiveConsoleDrawn()) return;
  if (Screen().CursorColumn != 1) EndLine();
  Paint();
}

int ConsoleOutputError() { return 0; }

void WriteStandardOutput(std::string_view bytes) { WriteOs2Text(1, bytes.data(), bytes.size()); }
