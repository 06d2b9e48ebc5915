// The text console: an 80 x 25 screen model of CP437 cells with a cursor and
// a current attribute, and the host output that shows it to a person.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

/// One character cell: a code page 437 byte and its attribute
/// (bits 0-3 foreground, 4-6 background, 7 blink).
struct ScreenCell {
  uint8_t Character;
  uint8_t Attribute;
};

/// The background bits of an attribute.
constexpr uint8_t kBackgroundBits = 0x70;
/// True for a cell that shows nothing but its background: a blank, 0x00 or
/// 0xFF.
constexpr bool IsBlankCell(const ScreenCell& cell) {
  return cell.Character == ' ' || cell.Character == 0x00 || cell.Character == 0xFF;
}
/// True for a cell that shows something: no blank, or a background colour.
constexpr bool IsDrawnCell(const ScreenCell& cell) { return !IsBlankCell(cell) || (cell.Attribute & kBackgroundBits) != 0; }

/// Writes one byte as the PC's text screen does: 7 shows nothing, 8 steps
/// back (not past column 1), 13 goes to column 1, 10 goes down a row through
/// nextRow; every other byte becomes the cell at the cursor through putCell,
/// and the cursor moves on a column, going down a row after column 80. The
/// console model and the viewer's page differ only in what a new row is.
template <typename PutCell, typename NextRow>
void PutScreenByte(uint8_t byte, int& column, PutCell putCell, NextRow nextRow) {
  switch (byte) {
    case 7: return;
    case 8:
      if (column > 1) --column;
      return;
    case 10: nextRow(); return;
    case 13: column = 1; return;
  }
  putCell(byte);
  if (++column > kScreenColumns) {
    column = 1;
    nextRow();
  }
}

/// The screen's cells and the cursor; columns and rows count from 1.
struct ScreenModel {
  ScreenCell Cells[kScreenRows][kScreenColumns];
  int CursorColumn;
  int CursorRow;
};

/// The attribute in which characters are written; read and set directly.
extern uint8_t CurrentAttribute;
/// The attribute found at start-up (light grey on black on this host).
extern uint8_t NormalAttribute;
/// The attribute of the cell under the cursor when the program started, as
/// the host's StartConsoleOutput finds it (light grey on black where the
/// host has no such cell); InitConsoleModel takes NormalAttribute from it.
extern uint8_t StartUpAttribute;

/// The screen as it stands now.
const ScreenModel& Screen();

/// Blank screen in NormalAttribute, cursor home: the state at program start.
void InitConsoleModel();

/// 80 x 25 colour mode; CurrentAttribute := NormalAttribute; screen cleared.
void ResetConsole();
/// Fills the screen with blanks in CurrentAttribute; cursor to column 1, row 1.
void ClearScreen();
/// Moves the cursor; a position off the screen is ignored.
void MoveCursor(int column, int row);
/// c <= 15: foreground c, blink off; c >= 16: foreground c mod 16, blink on.
void SetForeground(int colour);
/// Background c mod 8; nothing else changes.
void SetBackground(int colour);
/// Writes one byte at the cursor; 7 beeps, 8 steps back, 10 goes down a row,
/// 13 goes to column 1; wraps after column 80 and scrolls at the bottom.
void WriteChar(uint8_t character);
/// WriteChar for each byte of the text.
void WriteText(std::string_view text);
/// Bytes 13 and 10.
void EndLine();

/// What the host's output layer hears from the model.
struct ConsoleObserver {
  void (*Cleared)();  // the whole screen was cleared
  void (*Changed)();  // a cell or the cursor changed
};
/// The observer told of every change to the model; none by default (tests
/// read the model itself).
void SetConsoleObserver(const ConsoleObserver* observer);
/// Whether an observer hears of the changes (the screen is watched live).
bool ConsoleObserved();

/// What a host's live console gives the paced observer: its painting (the
/// whole model, as it differs from the last picture), the mark of a cleared
/// screen for its next picture, and its monotonic clock in milliseconds.
struct LiveConsole {
  void (*Paint)();
  void (*MarkCleared)();
  int64_t (*NowMilliseconds)();
};
/// Draws the model live on the host's console, the same way on every host:
/// a change is painted at once when the last picture is older than the
/// paint interval (about 30 pictures a second), else by a later change or
/// FlushLiveConsole. Becomes the model's observer.
void StartLiveConsole(const LiveConsole& console);
/// Paints what changed since the last picture, if anything did.
void FlushLiveConsole();
/// Whether the model changed since StartLiveConsole (else the console is
/// left as it was).
bool LiveConsoleDrawn();

/// Chooses how the model reaches the person: drawn live on a terminal, or a
/// transcript on standard output when the program ends. When output is not
/// a terminal the model still takes every write, but nothing is rendered
/// until the end. A terminal's size is followed as it changes.
void StartConsoleOutput();
/// Instead of StartConsoleOutput: standard output takes text alone
/// (WriteStandardOutput), and the model is never shown; a Windows console
/// shows the text as UTF-8.
void StartTextOutput();
/// Brings a live terminal up to date with the model now.
void FlushConsole();
/// The last repaint, which leaves the cursor on a fresh line below
/// everything drawn, on a terminal of any size; or the transcript. Nothing
/// when the screen was never drawn on.
void FinishConsoleOutput();
/// The errno of the first write to standard output that failed (a closed
/// pipe, a full disk), 0 while everything went out. Later writes are not
/// tried.
int ConsoleOutputError();
/// Writes bytes to standard output past the console (usage texts, kavro's
/// error line), recording a failure as ConsoleOutputError does.
void WriteStandardOutput(std::string_view bytes);

/// The screen as UTF-8 text: rows 1 to the last non-blank row, trailing
/// blanks removed, each row ended by LF; blank cells (IsBlankCell) show as
/// blanks.
std::string ScreenTranscript(const ScreenModel& screen);

/// Set by the break handler; the next console output then ends the run.
extern volatile sig_atomic_t BreakPending;
/// Ends the run now, as the next console output would, when a Ctrl-Break
/// is pending (before a step that cannot be undone).
void HonourBreak();
/// While one lives, console output neither honours a pending Ctrl-Break nor
/// a recorded signal (the next output after it does): for drawing what the
/// screen owes already, as while the run ends.
struct ConsoleChecksHeld {
  ConsoleChecksHeld();
  ~ConsoleChecksHeld();
  ConsoleChecksHeld(const ConsoleChecksHeld&) = delete;
  ConsoleChecksHeld& operator=(const ConsoleChecksHeld&) = delete;
};
