// How the screen model reaches the person on Windows: drawn on the console
// with the console API when standard output is one, else written out as the
// UTF-8 transcript at the end, exactly as on other hosts.
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/win32/windows_console.h"
#include "platform/win32/windows_console_testing.h"
#include "platform/win32/windows_handles.h"
#include "platform/win32/windows_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

enum class OutputMode { None, Console, Transcript };

BOOL HostGetInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) { return GetConsoleScreenBufferInfo(console, info); }
BOOL HostWriteOutput(HANDLE console, const CHAR_INFO* cells, COORD size, COORD from, SMALL_RECT* region) {
  return WriteConsoleOutputW(console, cells, size, from, region);
}
BOOL HostFill(HANDLE console, WORD attribute, DWORD count, COORD at) {
  DWORD done = 0;
  return FillConsoleOutputCharacterW(console, L' ', count, at, &done) &&
         FillConsoleOutputAttribute(console, attribute, count, at, &done);
}
BOOL HostSetCursor(HANDLE console, COORD at) { return SetConsoleCursorPosition(console, at); }
BOOL HostSetAttribute(HANDLE console, WORD attribute) { return SetConsoleTextAttribute(console, attribute); }

constexpr ConsoleBufferCalls kHostCalls{HostGetInfo, HostWriteOutput, HostFill, HostSetCursor, HostSetAttribute};
ConsoleBufferCalls Calls = kHostCalls;

OutputMode Mode = OutputMode::None;
HANDLE Output = INVALID_HANDLE_VALUE;
SMALL_RECT Window{};          // the visible part of the console buffer
WORD StartAttribute = 0x07;  // given back at the end
bool Cleared = true;
int OutputError = 0;

int WindowColumns() { return std::min(kScreenColumns, Window.Right - Window.Left + 1); }
int WindowRows() { return std::min(kScreenRows, Window.Bottom - Window.Top + 1); }

void Paint() {
  if (Cleared) {
    // A clear screen blanks the model's rows across the whole visible
    // width; what stands below them stays.
    const DWORD width = static_cast<DWORD>(Window.Right - Window.Left + 1);
    for (SHORT row = Window.Top; row < Window.Top + WindowRows(); ++row)
      Calls.FillWithBlanks(Output, NormalAttribute, width, COORD{Window.Left, row});
    Cleared = false;
  }
  const ScreenModel& screen = Screen();
  static CHAR_INFO cells[kScreenRows][kScreenColumns];
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) cells[row][column] = ConsoleCellOf(screen.Cells[row][column]);
  SMALL_RECT region{Window.Left, Window.Top, static_cast<SHORT>(Window.Left + WindowColumns() - 1),
                    static_cast<SHORT>(Window.Top + WindowRows() - 1)};
  Calls.WriteOutput(Output, &cells[0][0], COORD{kScreenColumns, kScreenRows}, COORD{0, 0}, &region);
  const int row = std::min(screen.CursorRow, WindowRows());
  const int column = std::min(screen.CursorColumn, WindowColumns());
  Calls.SetCursorPosition(Output, COORD{static_cast<SHORT>(Window.Left + column - 1), static_cast<SHORT>(Window.Top + row - 1)});
}

// The row below the last one with something on it (from 1).
int RowBelowText(const ScreenModel& screen) {
  for (int row = kScreenRows; row >= 1; --row)
    for (const ScreenCell& cell : screen.Cells[row - 1])
      if (!IsBlankCell(cell)) return row + 1;
  return 1;
}

// The first failure (a closed pipe, a full disk) is kept and nothing more
// is tried.
void WriteAll(std::string_view bytes) {
  std::fflush(stdout);
  if (OutputError == 0) OutputError = static_cast<int>(WriteAllTo(GetStdHandle(STD_OUTPUT_HANDLE), bytes));
}

void MarkCleared() { Cleared = true; }
int64_t NowMilliseconds() { return static_cast<int64_t>(GetTickCount64()); }

constexpr LiveConsole kConsole{Paint, MarkCleared, NowMilliseconds};

}  // namespace

void SetConsoleBufferCalls(const ConsoleBufferCalls& calls) { Calls = calls; }
void UseHostConsoleBuffer() { Calls = kHostCalls; }

// Every glyph of code page 437 is one UTF-16 unit; the table is made once,
// not at each cell of each picture.
CHAR_INFO ConsoleCellOf(const ScreenCell& cell) {
  static const auto kGlyphs = [] {
    std::array<wchar_t, 256> glyphs{};
    for (size_t byte = 0; byte < glyphs.size(); ++byte) {
      const std::wstring glyph = WideFromUtf8(Cp437Glyph(static_cast<uint8_t>(byte)));
      glyphs[byte] = glyph.empty() ? L' ' : glyph[0];
    }
    return glyphs;
  }();
  CHAR_INFO out{};
  out.Char.UnicodeChar = kGlyphs[cell.Character];
  out.Attributes = cell.Attribute;
  return out;
}

// A console shows colour text when it takes escape sequences (Windows 10
// and later) and UTF-8; output to a file or a pipe is plain text.
OutputKind StandardOutputKind() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == INVALID_HANDLE_VALUE || output == nullptr || !GetConsoleMode(output, &mode)) return OutputKind::Text;
  if (!SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
    return OutputKind::Text;
  SetConsoleOutputCP(CP_UTF8);
  const std::string noColour = EnvironmentText("NO_COLOR");
  return noColour.empty() ? OutputKind::ColourTerminal : OutputKind::Terminal;
}

void StartConsoleOutput() {
  Output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (Output == INVALID_HANDLE_VALUE || Output == nullptr || !Calls.GetScreenBufferInfo(Output, &info)) {
    Mode = OutputMode::Transcript;
    return;
  }
  Mode = OutputMode::Console;
  Window = info.srWindow;
  StartAttribute = info.wAttributes;
  Cleared = true;
  StartLiveConsole(kConsole);
}

void StartTextOutput() {
  Mode = OutputMode::None;
  DWORD mode = 0;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != INVALID_HANDLE_VALUE && output != nullptr && GetConsoleMode(output, &mode)) SetConsoleOutputCP(CP_UTF8);
}

void FlushConsole() {
  if (Mode == OutputMode::Console) FlushLiveConsole();
}

void FinishConsoleOutput() {
  if (Mode == OutputMode::Console) {
    if (!LiveConsoleDrawn()) return;  // nothing was shown: the console is left as it was
    Paint();
    // The prompt comes back below the last line written.
    const ScreenModel& screen = Screen();
    const int below = RowBelowText(screen);
    if (screen.CursorRow < below) {
      const int row = std::min(below, Window.Bottom - Window.Top + 1);
      Calls.SetCursorPosition(Output, COORD{Window.Left, static_cast<SHORT>(Window.Top + row - 1)});
    }
    Calls.SetTextAttribute(Output, StartAttribute);
  } else if (Mode == OutputMode::Transcript) {
    WriteAll(ScreenTranscript(Screen()));
  }
}

int ConsoleOutputError() { return OutputError; }

void WriteStandardOutput(std::string_view bytes) { WriteAll(bytes); }
