#include "platform/console.h"

#include "support/run_end.h"
#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ModelCase {
  const char* Name;
  std::function<void()> Act;
  int Column, Row;         // the cursor afterwards
  int CheckRow;            // a row whose text is checked
  std::string RowContent;  // its text, trailing blanks removed
};

TEST(ConsoleModel, WritesWrapsScrollsAndControls) {
  const ModelCase cases[] = {
      // 80 characters fill row 1 and wrap the cursor to row 2.
      {"wrap", [] { WriteText(std::string(80, 'x') + "y"); }, 2, 2, 2, "y"},
      // A line end on row 25 scrolls everything up by one row.
      {"scroll",
       [] {
         WriteText("top");
         MoveCursor(1, 25);
         WriteText("bottom");
         EndLine();
       },
       1, 25, 24, "bottom"},
      // The last cell of the screen scrolls as soon as it is written.
      {"last cell",
       [] {
         MoveCursor(80, 25);
         WriteChar('z');
       },
       1, 25, 24, std::string(79, ' ') + "z"},
      // Bell writes nothing and leaves the cursor.
      {"bell", [] { WriteText("ab\x07" "c"); }, 4, 1, 1, "abc"},
      // Backspace steps back and the next character overwrites.
      {"backspace", [] { WriteText("ab\bc"); }, 3, 1, 1, "ac"},
      // Backspace never goes past column 1.
      {"backspace at column 1", [] { WriteText("\b\bq"); }, 2, 1, 1, "q"},
      // Line feed goes down and keeps the column.
      {"line feed", [] { WriteText("ab\ncd"); }, 5, 2, 2, "  cd"},
      // Carriage return goes to column 1 and overwrites.
      {"carriage return", [] { WriteText("abc\rX"); }, 2, 1, 1, "Xbc"},
      // Positions off the screen are ignored.
      {"move off screen",
       [] {
         MoveCursor(10, 3);
         MoveCursor(81, 3);
         MoveCursor(0, 3);
         MoveCursor(5, 26);
         MoveCursor(5, 0);
       },
       10, 3, 3, ""},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    InitConsoleModel();
    c.Act();
    EXPECT_EQ(Screen().CursorColumn, c.Column);
    EXPECT_EQ(Screen().CursorRow, c.Row);
    EXPECT_EQ(ScreenRowText(c.CheckRow), c.RowContent);
  }
}

TEST(ConsoleModel, ColourServicesChangeTheirBitsOnly) {
  struct {
    uint8_t Before;
    std::function<void()> Act;
    uint8_t After;
  } cases[] = {
      {0x9E, [] { SetForeground(9); }, 0x19},    // foreground set, blink cleared, background kept
      {0x17, [] { SetForeground(25); }, 0x99},   // 25 = 9 with blink
      {0x87, [] { SetBackground(12); }, 0xC7},   // background 12 mod 8 = 4, blink and foreground kept
      {0x07, [] { SetBackground(1); }, 0x17},
  };
  for (auto& c : cases) {
    InitConsoleModel();
    CurrentAttribute = c.Before;
    c.Act();
    EXPECT_EQ(CurrentAttribute, c.After) << std::hex << int(c.Before);
  }
}

TEST(ConsoleModel, ClearUsesTheCurrentAttributeAndResetTheNormalOne) {
  InitConsoleModel();
  WriteText("text");
  CurrentAttribute = 0x1F;
  ClearScreen();
  EXPECT_EQ(Screen().Cells[24][79].Attribute, 0x1F);
  EXPECT_EQ(Screen().Cells[0][0].Character, ' ');
  EXPECT_EQ(Screen().CursorColumn, 1);
  ResetConsole();
  EXPECT_EQ(CurrentAttribute, NormalAttribute);
  EXPECT_EQ(Screen().Cells[12][40].Attribute, NormalAttribute);
}

TEST(ConsoleModel, WrittenCellsCarryTheAttributeInForce) {
  InitConsoleModel();
  CurrentAttribute = 0x4E;
  WriteChar('A');
  EXPECT_EQ(Screen().Cells[0][0].Character, 'A');
  EXPECT_EQ(Screen().Cells[0][0].Attribute, 0x4E);
}

TEST(ConsoleModel, TranscriptShowsGlyphsUpToTheLastNonBlankRow) {
  InitConsoleModel();
  WriteText("A\xC9\xCD  ");  // letters and frame characters, trailing blanks
  MoveCursor(1, 3);
  WriteText(std::string_view("\x00\xFF" "b", 3));  // 0x00 and 0xFF show as blanks
  MoveCursor(1, 5);
  WriteText("\xFF");  // a row of blanks only: not shown, and not the last row
  EXPECT_EQ(ScreenTranscript(Screen()), "A\u2554\u2550\n\n  b\n");
}

TEST(ConsoleModel, BreakEndsTheRunAtTheNextOutputWithCaretC) {
  InitConsoleModel();
  WriteText("Reading");
  BreakPending = 1;
  EXPECT_EQ(RunEndStatus([] { WriteText("more"); }, -1), 255);
  EXPECT_EQ(ScreenRowText(1), "Reading^C");
  EXPECT_EQ(Screen().CursorRow, 2);
  EXPECT_EQ(BreakPending, 0);
}

}  // namespace
