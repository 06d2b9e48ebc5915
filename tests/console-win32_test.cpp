// The screen model drawn on a Windows console, against a fake console
// buffer in process: attribute bytes, glyphs, the window's place in the
// buffer and the cursor left for the prompt.
#include "bbsfiles/colour_codes.h"
#include "driver/screens.h"
#include "platform/console.h"
#include "platform/win32/windows_console.h"
#include "platform/win32/windows_console_testing.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// A console buffer of 100 x 40 cells whose visible window starts at row 5.
constexpr SHORT kBufferColumns = 100;
constexpr SHORT kBufferRows = 40;
constexpr SMALL_RECT kWindow{0, 5, 99, 34};
constexpr WORD kPromptAttribute = 0x1E;  // what the console had before

struct FakeConsole {
  CHAR_INFO Cells[kBufferRows][kBufferColumns];
  COORD Cursor{0, 0};
  WORD TextAttribute = kPromptAttribute;
  int Writes = 0;
} Fake;

BOOL FakeInfo(HANDLE, CONSOLE_SCREEN_BUFFER_INFO* info) {
  *info = {};
  info->dwSize = {kBufferColumns, kBufferRows};
  info->srWindow = kWindow;
  info->dwCursorPosition = Fake.Cursor;
  info->wAttributes = Fake.TextAttribute;
  return TRUE;
}

BOOL FakeWrite(HANDLE, const CHAR_INFO* cells, COORD size, COORD from, SMALL_RECT* region) {
  ++Fake.Writes;
  for (SHORT row = region->Top; row <= region->Bottom; ++row)
    for (SHORT column = region->Left; column <= region->Right; ++column)
      Fake.Cells[row][column] = cells[(from.Y + row - region->Top) * size.X + from.X + column - region->Left];
  return TRUE;
}

BOOL FakeFill(HANDLE, WORD attribute, DWORD count, COORD at) {
  for (DWORD i = 0; i < count; ++i) {
    CHAR_INFO& cell = Fake.Cells[at.Y][at.X + i];
    cell.Char.UnicodeChar = L' ';
    cell.Attributes = attribute;
  }
  return TRUE;
}

BOOL FakeCursor(HANDLE, COORD at) {
  Fake.Cursor = at;
  return TRUE;
}

BOOL FakeAttribute(HANDLE, WORD attribute) {
  Fake.TextAttribute = attribute;
  return TRUE;
}

// The console's row (from 1 in the model's terms) as text and attributes.
std::wstring ConsoleText(int row, int column, int length) {
  std::wstring text;
  for (int i = 0; i < length; ++i) text += Fake.Cells[kWindow.Top + row - 1][column - 1 + i].Char.UnicodeChar;
  return text;
}
WORD ConsoleAttribute(int row, int column) { return Fake.Cells[kWindow.Top + row - 1][column - 1].Attributes; }

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& row : Fake.Cells)
      for (CHAR_INFO& cell : row) cell = CHAR_INFO{{L'x'}, 0x4F};  // what was on the console
    Fake.Cursor = {0, 20};
    Fake.TextAttribute = kPromptAttribute;
    SetConsoleBufferCalls({FakeInfo, FakeWrite, FakeFill, FakeCursor, FakeAttribute});
    InitConsoleModel();
    StartConsoleOutput();
  }
  void TearDown() override {
    SetConsoleObserver(nullptr);
    UseHostConsoleBuffer();
  }
};

TEST_F(WindowsConsole, BannerAndAColourCodedAreaNameWithTheirAttributes) {
  ShowBanner();
  MoveCursor(1, 5);
  WriteText("Reading... ");
  WriteColourCoded("`0CUt`1Fil`9Cities\x84\xB0\x01");
  EndLine();
  FinishConsoleOutput();

  // The frame in blue, the title in light cyan, as the PC shows them.
  EXPECT_EQ(ConsoleText(1, 1, 3), L"\u2554\u2550\u2550");
  EXPECT_EQ(ConsoleText(1, 78, 1), L"\u2557");
  EXPECT_EQ(ConsoleAttribute(1, 1), 0x01);
  EXPECT_EQ(ConsoleText(2, 3, 5), L"Kavro");
  EXPECT_EQ(ConsoleAttribute(2, 3), 0x0B);
  EXPECT_EQ(ConsoleText(3, 1, 1), L"\u255A");

  // The area name: each attribute byte is the console's own; the PC's blink
  // bit is the bright background bit.
  EXPECT_EQ(ConsoleText(5, 12, 12), L"Utilities\u00E4\u2591\u263A");
  EXPECT_EQ(ConsoleAttribute(5, 12), 0x0C);
  EXPECT_EQ(ConsoleAttribute(5, 14), FOREGROUND_BLUE | FOREGROUND_GREEN | FOREGROUND_RED | FOREGROUND_INTENSITY |
                                         BACKGROUND_BLUE);
  EXPECT_EQ(ConsoleAttribute(5, 17), FOREGROUND_RED | FOREGROUND_INTENSITY | BACKGROUND_BLUE | BACKGROUND_INTENSITY);

  // The model's 25 rows are drawn across the window; what was below them
  // and what lies outside the window stays.
  EXPECT_EQ(ConsoleText(4, 1, 80), std::wstring(80, L' '));
  EXPECT_EQ(ConsoleText(4, 81, 1), L" ") << "the clear screen takes the window's width";
  EXPECT_EQ(ConsoleText(26, 1, 1), L"x");
  EXPECT_EQ(Fake.Cells[kWindow.Top - 1][0].Char.UnicodeChar, L'x');

  // The prompt comes back below the last line, in the console's attribute.
  EXPECT_EQ(Fake.Cursor.X, 0);
  EXPECT_EQ(Fake.Cursor.Y, kWindow.Top + 5);
  EXPECT_EQ(Fake.TextAttribute, kPromptAttribute);
}

TEST_F(WindowsConsole, CursorBelowTheLastLineEvenWhenMovedAbove) {
  MoveCursor(1, 9);
  WriteText("sign-off");
  MoveCursor(3, 2);
  FinishConsoleOutput();
  EXPECT_EQ(ConsoleText(9, 1, 8), L"sign-off");
  EXPECT_EQ(Fake.Cursor.Y, kWindow.Top + 9);
  EXPECT_EQ(Fake.Cursor.X, 0);
}

}  // namespace
