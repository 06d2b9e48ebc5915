/*
 * Draws each screen into the console model and compares its cells, attributes and cursor with
 * fixed positions. The model and CurrentAttribute are global, so each test that draws calls
 * InitConsoleModel first, and sets a different attribute after it where the colour handling is
 * under test. ExpectBanner is shared by the banner and help tests, since the help screen begins
 * with the banner.
 */
#include "driver/screens.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/variant.h"

#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A run of cells: from column, the bytes, in one attribute.
struct CellRun {
  // Counted from 1, as the console's cursor is; ExpectCells takes one off for the cell arrays.
  int Row, Column;
  std::string Bytes;
  uint8_t Attribute;
};

// Compares every byte's character and attribute, blanks too, so a run of blanks can prove that an
// area was left untouched. The run must fit within its row: nothing here wraps to the next one.
void ExpectCells(const CellRun& run) {
  for (size_t i = 0; i < run.Bytes.size(); ++i) {
    const ScreenCell& cell = Screen().Cells[run.Row - 1][run.Column - 1 + static_cast<int>(i)];
    EXPECT_EQ(cell.Character, static_cast<uint8_t>(run.Bytes[i])) << "row " << run.Row << " column " << run.Column + i;
    EXPECT_EQ(cell.Attribute, run.Attribute) << "row " << run.Row << " column " << run.Column + i;
  }
}

// 78 cells in all, which leaves columns 79 and 80 free; ExpectBanner checks that they keep
// attribute 0x07.
const std::string kFrameTop = "\xC9" + std::string(76, '\xCD') + "\xBB";
const std::string kFrameBottom = "\xC8" + std::string(76, '\xCD') + "\xBC";

void ExpectBanner() {
  // On row 2 the title's 34 characters take columns 2 to 35, the gap columns 36 to 49, and the
  // credit begins in column 50.
  const CellRun runs[] = {
      {1, 1, kFrameTop, 0x01},
      {2, 1, "\xBA", 0x01},
      {2, 2, " Kavro Top Download Listings v1.01", 0x0B},
      {2, 36, std::string(14, ' '), 0x07},  // untouched between title and credit
      {2, 78, "\xBA", 0x01},
      {3, 1, kFrameBottom, 0x01},
      {1, 79, "  ", 0x07},
  };
  for (const CellRun& run : runs) ExpectCells(run);
  // The maker's credit: 28 characters in columns 50 to 77, the last a blank.
  EXPECT_EQ(Screen().Cells[1][76].Character, ' ');
  // Column 50, index 49, must hold the credit's first letter, so the credit cannot have slipped to
  // the right.
  EXPECT_NE(Screen().Cells[1][49].Character, ' ');
  EXPECT_EQ(Screen().Cells[1][49].Attribute, 0x0B);
}

TEST(Screens, BannerFillsRowsOneToThreeAndLeavesTheCursorOnRowFour) {
  InitConsoleModel();
  CurrentAttribute = 0x4E;  // whatever was in force is reset
  ShowBanner();
  ExpectBanner();
  EXPECT_EQ(Screen().CursorColumn, 1);
  EXPECT_EQ(Screen().CursorRow, 4);
  // The bottom frame line is drawn last, in blue, and that colour stays in force.
  EXPECT_EQ(CurrentAttribute, 0x01);
  EXPECT_EQ(ScreenRowText(4), "");
}

TEST(Screens, HelpShowsTheSyntaxOnRowsFiveToEighteen) {
  InitConsoleModel();
  ShowHelp();
  ExpectBanner();
  const CellRun runs[] = {
      {5, 1, " Proper Syntax is as follows: KAVRO.EXE <root filename> [/A]", 0x0B},
      {7, 1, " <root filename> - A base for the filename of the bulletin which", 0x0B},
      {8, 1, "                   KAVRO will generate. Ex: KAVRO VELSOR", 0x0B},
      {10, 1, "              /A - Optional, must be passed as the second parameter.", 0x0B},
      {11, 1, "                   If specified, ansi pic and random quote generation", 0x0B},
      {12, 1, "                   is disabled.", 0x0B},
      {14, 1, "              /V - Optional, must be passed as the first parameter.", 0x0B},
      {15, 1, "                   Displays KAVRO miscellanous version information.", 0x0B},
      {17, 1, "              /? - This Help Screen. ;)", 0x0B},
  };
  for (const CellRun& run : runs) ExpectCells(run);
  // The blank rows are checked too, so that text which moved or ran over would be noticed.
  for (int row : {4, 6, 9, 13, 16, 18, 19}) EXPECT_EQ(ScreenRowText(row), "") << row;
  EXPECT_EQ(Screen().CursorRow, 19);
}

TEST(Screens, VersionScreenKeepsTheStartUpColours) {
  InitConsoleModel();
  ShowVersion();
  // kavro's text starts on row 1, velsor's a row lower (kavro_tests links
  // the one, velsor_tests the other).
  const int top = ProgramName() == "velsor" ? 2 : 1;
  if (top == 2) {
    EXPECT_EQ(ScreenRowText(1), "");
  }
  EXPECT_EQ(ScreenRowText(top), "Kavro Top Download Listings v1.01  by Midnight Byte");
  // Only the length of the maker's notice is compared, not its wording.
  EXPECT_EQ(ScreenRowText(top + 1).size(), 49u);
  EXPECT_EQ(ScreenRowText(top + 2), "");
  EXPECT_EQ(ScreenRowText(top + 3).rfind("Compiled Under: ", 0), 0u);
  // The compiler's name differs between builds, so the test asks only that something follows the
  // label.
  EXPECT_GT(ScreenRowText(top + 3).size(), std::string("Compiled Under: ").size());
  EXPECT_EQ(ScreenRowText(top + 4), "Compilation Date: Thu 1 Oct 1998  9:30a");
  // The attribute InitConsoleModel sets, which ShowVersion must leave alone.
  EXPECT_EQ(Screen().Cells[0][0].Attribute, 0x07);
  EXPECT_EQ(Screen().CursorRow, top + 5);
}

TEST(Screens, ElapsedTimeText) {
  struct {
    int64_t Milliseconds;
    const char* Text;
  } cases[] = {
      {0, "0.00"},   {4, "0.00"},         {5, "0.01"},  // rounded to hundredths
      {1250, "1.25"}, {12300, "12.30"}, {90061994, "90061.99"},
  };
  // The last case shows that minutes and hours are not split off: 90061994 + 5, divided by 10, is
  // 9006199 hundredths.
  for (const auto& c : cases) EXPECT_EQ(ElapsedText(c.Milliseconds), c.Text) << c.Milliseconds;
}

TEST(Screens, ElapsedReportOnRowsSevenAndNine) {
  InitConsoleModel();
  // Background 1 with foreground 14; only the foreground may change, so light blue gives 0x19 and
  // light cyan 0x1B.
  CurrentAttribute = 0x1E;  // a background left by an area name stays
  ReportElapsedTime(1250);
  ExpectCells({7, 2, "Elapsed Time... ", 0x19});
  // The label's 16 characters fill columns 2 to 17, so the figure starts in column 18.
  ExpectCells({7, 18, "1.25 seconds.", 0x1B});
  EXPECT_EQ(ScreenRowText(9).size(), 38u);
  // The sign-off's own leading blank takes column 1, so its colour is checked on the first letter,
  // in column 2.
  EXPECT_EQ(Screen().Cells[8][0].Character, ' ');
  EXPECT_EQ(Screen().Cells[8][1].Attribute, 0x19);
  EXPECT_EQ(Screen().CursorRow, 11);
}

}  // namespace
