/*
 * Keeps the text screen in memory and applies every write, cursor move and clear to it. A public
 * output call first checks for a pending break, then changes cells or cursor, then notifies the
 * observer, if one is set. StartLiveConsole installs an observer that paces painting by the clock;
 * a change inside the interval stays marked until a later change or FlushLiveConsole paints it.
 * Without an observer the model is still kept, and ScreenTranscript can turn it into text.
 */
#include "platform/console.h"

#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/signals.h"

#include <cstring>

uint8_t CurrentAttribute = 0x07;
uint8_t NormalAttribute = 0x07;
uint8_t StartUpAttribute = 0x07;
volatile sig_atomic_t BreakPending = 0;

namespace {

ScreenModel TheScreen{{}, 1, 1};  // cursor home even before InitConsoleModel
const ConsoleObserver* Observer = nullptr;

void NoteCleared() {
  if (Observer != nullptr) Observer->Cleared();
}

void NoteChanged() {
  if (Observer != nullptr) Observer->Changed();
}

void FillRow(int row, uint8_t attribute) {
  for (ScreenCell& cell : TheScreen.Cells[row - 1]) cell = {' ', attribute};
}

void ScrollUp() {
  // Rows 2 to 25 land on rows 1 to 24; source and destination overlap, which memmove allows and
  // memcpy does not.
  std::memmove(TheScreen.Cells[0], TheScreen.Cells[1], sizeof TheScreen.Cells - sizeof TheScreen.Cells[0]);
  FillRow(kScreenRows, CurrentAttribute);
}

void LineFeed() {
  if (TheScreen.CursorRow == kScreenRows)
    ScrollUp();
  else
    ++TheScreen.CursorRow;
}

int ChecksHeld = 0;  // ConsoleChecksHeld that live

// Every console output first honours a recorded ending signal, then a
// pending Ctrl-Break: "^C", a line end, and the run ends with the break
// status.
void CheckBreak() {
  if (ChecksHeld > 0) return;
  HonourEndingSignal();
  if (!BreakPending) return;
  // Cleared before the output below, because WriteText and EndLine call CheckBreak themselves and
  // would otherwise recurse without end.
  BreakPending = 0;
  WriteText("^C");
  EndLine();
  EndProgram(kBreakStatus);
}

void PutChar(uint8_t character) {
  // Neither checks for a break nor notifies, so callers can do both once for a whole text.
  PutScreenByte(
      character, TheScreen.CursorColumn,
      [](uint8_t c) { TheScreen.Cells[TheScreen.CursorRow - 1][TheScreen.CursorColumn - 1] = {c, CurrentAttribute}; },
      LineFeed);
}

}  // namespace

const ScreenModel& Screen() { return TheScreen; }

void SetConsoleObserver(const ConsoleObserver* observer) { Observer = observer; }

namespace {

constexpr int64_t kPaintInterval = 33;  // milliseconds: about 30 pictures a second

const LiveConsole* Live = nullptr;
bool LiveDirty = false;  // changed since the last picture
bool LiveDrawn = false;  // changed since the start
int64_t LastPaint = 0;

void PaintLive() {
  Live->Paint();
  LiveDirty = false;
  LastPaint = Live->NowMilliseconds();
}

void LiveCleared() {
  // Leaves LiveDirty alone: ClearScreen reports a change right after, and that one triggers or
  // queues the painting.
  Live->MarkCleared();
  LiveDrawn = true;
}

void LiveChanged() {
  LiveDirty = true;
  LiveDrawn = true;
  if (Live->NowMilliseconds() - LastPaint >= kPaintInterval) PaintLive();
}

constexpr ConsoleObserver kLiveObserver{LiveCleared, LiveChanged};

}  // namespace

void StartLiveConsole(const LiveConsole& console) {
  Live = &console;
  LiveDirty = false;
  LiveDrawn = false;
  // Backdated by one interval so that the first change is painted at once.
  LastPaint = console.NowMilliseconds() - kPaintInterval;
  SetConsoleObserver(&kLiveObserver);
}

void FlushLiveConsole() {
  if (Live != nullptr && LiveDirty) PaintLive();
}

bool LiveConsoleDrawn() { return LiveDrawn; }

bool ConsoleObserved() { return Observer != nullptr; }

void HonourBreak() { CheckBreak(); }

ConsoleChecksHeld::ConsoleChecksHeld() { ++ChecksHeld; }
ConsoleChecksHeld::~ConsoleChecksHeld() { --ChecksHeld; }

void InitConsoleModel() {
  NormalAttribute = StartUpAttribute & 0x7F;  // blink cleared
  CurrentAttribute = NormalAttribute;
  for (int row = 1; row <= kScreenRows; ++row) FillRow(row, NormalAttribute);
  TheScreen.CursorColumn = 1;
  TheScreen.CursorRow = 1;
  BreakPending = 0;
}

void ResetConsole() {
  CheckBreak();
  // Set before ClearScreen, which fills with CurrentAttribute.
  CurrentAttribute = NormalAttribute;
  ClearScreen();
}

void ClearScreen() {
  CheckBreak();
  for (int row = 1; row <= kScreenRows; ++row) FillRow(row, CurrentAttribute);
  TheScreen.CursorColumn = 1;
  TheScreen.CursorRow = 1;
  // The clear is reported first because the change may paint immediately, and that picture must
  // already know of it.
  NoteCleared();
  NoteChanged();
}

void MoveCursor(int column, int row) {
  CheckBreak();
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  TheScreen.CursorColumn = column;
  TheScreen.CursorRow = row;
  NoteChanged();
}

void SetForeground(int colour) {
  const int foreground = colour & 0x0F;
  // Colour 25 on attribute 0x17 keeps background 0x10 and adds blink 0x80 and foreground 9, giving
  // 0x99.
  const uint8_t blink = colour >= 16 ? 0x80 : 0x00;
  CurrentAttribute = static_cast<uint8_t>((CurrentAttribute & kBackgroundBits) | blink | foreground);
}

void SetBackground(int colour) {
  CurrentAttribute = static_cast<uint8_t>((CurrentAttribute & ~kBackgroundBits) | ((colour & 0x07) << 4));
}

void WriteChar(uint8_t character) {
  CheckBreak();
  PutChar(character);
  NoteChanged();
}

void WriteText(std::string_view text) {
  CheckBreak();
  for (char c : text) PutChar(static_cast<uint8_t>(c));
  // One notice for the whole text, so no picture is painted halfway through it.
  NoteChanged();
}

void EndLine() {
  CheckBreak();
  PutChar(13);
  PutChar(10);
  NoteChanged();
}

std::string ScreenTranscript(const ScreenModel& screen) {
  // Stays 0 on a blank screen, which yields an empty string; blank rows above the last used one
  // still give a line feed each.
  int lastRow = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (const ScreenCell& cell : screen.Cells[row - 1])
      if (!IsBlankCell(cell)) lastRow = row;
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    int width = kScreenColumns;
    while (width > 0 && IsBlankCell(screen.Cells[row - 1][width - 1])) --width;
    for (int column = 1; column <= width; ++column) text += Cp437Glyph(screen.Cells[row - 1][column - 1].Character);
    text += '\n';
  }
  return text;
}
