#include "platform/terminal.h"

#include "support/process.h"
#include "support/terminal_screen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Removes the escape sequences that the renderer makes itself (CSI ... final
// byte), so that what is left is only what the cells drew.
std::string WithoutOwnSequences(const std::string& bytes) {
  std::string left;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
      continue;
    }
    left += bytes[i];
  }
  return left;
}

ScreenModel EveryByte() {
  ScreenModel model{};
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i)
    model.Cells[i / kScreenColumns][i % kScreenColumns] = {static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i % 256)};
  model.CursorColumn = 1;
  model.CursorRow = 11;
  return model;
}

TEST(TerminalRenderer, NoByteOfTheModelReachesTheTerminalAsAControl) {
  for (bool colour : {true, false}) {
    TerminalPicture picture;
    picture.Colour = colour;
    const std::string drawn = WithoutOwnSequences(RenderScreenUpdate(picture, EveryByte()));
    for (unsigned char c : drawn) EXPECT_FALSE(c < 0x20 || c == 0x7F) << "control byte " << int(c);
    EXPECT_NE(drawn.find("\u2554"), std::string::npos);  // 0xC9 drawn as its glyph
  }
}

TEST(TerminalRenderer, DrawsOnlyChangesAndEndsAtTheCursorWithAttributesReset) {
  TerminalPicture picture;
  ScreenModel model = EveryByte();
  RenderScreenUpdate(picture, model);
  model.Cells[4][9] = {'Q', 0x1E};  // row 5, column 10: yellow on blue
  model.CursorColumn = 3;
  model.CursorRow = 7;
  const std::string update = RenderScreenUpdate(picture, model);
  EXPECT_EQ(update, "\x1b[5;10H\x1b[0;93;44mQ\x1b[7;3H\x1b[0m");
}

TEST(TerminalRenderer, MapsThePcPaletteAndBlink) {
  EXPECT_EQ(AttributeSequence(0x01), "\x1b[0;34;40m");   // PC 1 is blue
  EXPECT_EQ(AttributeSequence(0x04), "\x1b[0;31;40m");   // PC 4 is red
  EXPECT_EQ(AttributeSequence(0x4C), "\x1b[0;91;41m");   // bright red on red
  EXPECT_EQ(AttributeSequence(0x8E), "\x1b[0;5;93;40m"); // blinking yellow
}

TEST(TerminalRenderer, NoColourSequencesUnderNoColor) {
  TerminalPicture picture;
  picture.Colour = false;
  const std::string drawn = RenderScreenUpdate(picture, EveryByte());
  for (size_t at = drawn.find("\x1b["); at != std::string::npos; at = drawn.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < drawn.size() && !(drawn[end] >= 0x40 && drawn[end] <= 0x7E)) ++end;
    const std::string sequence = drawn.substr(at, end - at + 1);
    EXPECT_TRUE(drawn[end] != 'm' || sequence == "\x1b[0m") << sequence.substr(1);
  }
}

TEST(TerminalRenderer, DrawsNothingOutsideASmallTerminal) {
  TerminalPicture picture;
  picture.Columns = 40;
  picture.Rows = 10;
  const std::string drawn = RenderScreenUpdate(picture, EveryByte());
  for (size_t at = drawn.find("\x1b["); at != std::string::npos; at = drawn.find("\x1b[", at + 1)) {
    int row = 0, column = 0;
    char final = 0;
    if (std::sscanf(drawn.c_str() + at, "\x1b[%d;%d%c", &row, &column, &final) == 3 && final == 'H') {
      EXPECT_LE(row, 10);
      EXPECT_LE(column, 40);
    }
  }
}

// A screen as a run leaves it: the framed banner, the progress row, the
// report on rows 7 and 9, the cursor at column 1 of row 11.
ScreenModel EndOfRun() {
  ScreenModel model{};
  for (auto& row : model.Cells)
    for (ScreenCell& cell : row) cell = {' ', 0x07};
  const auto put = [&](int row, int column, const char* text, uint8_t attribute) {
    for (size_t i = 0; i < std::strlen(text); ++i)
      model.Cells[row - 1][column - 1 + static_cast<int>(i)] = {static_cast<uint8_t>(text[i]), attribute};
  };
  put(1, 1, ("\xC9" + std::string(76, '\xCD') + "\xBB").c_str(), 0x01);
  put(2, 1, "\xBA Kavro Top Download Listings v1.01", 0x0B);
  put(2, 78, "\xBA", 0x01);
  put(3, 1, ("\xC8" + std::string(76, '\xCD') + "\xBC").c_str(), 0x01);
  put(5, 2, "Writing C:\\BBS\\TEXT\\TOPDL.ANS... done.", 0x1E);  // a coloured background
  put(7, 2, "Elapsed Time... 0.01 seconds.", 0x09);
  put(9, 1, " Real sysops never sleep, they reboot.", 0x09);
  model.CursorColumn = 1;
  model.CursorRow = 11;
  return model;
}

// The live picture, then the last one, on a terminal of each size: every
// row the run drew is there whole (cut to the width, never wrapped, in
// order, the last rows in view) and the cursor is at column 1 of the line
// below them all.
TEST(TerminalRenderer, TheLastPictureLeavesTheCursorBelowEverythingOnAnySize) {
  const struct {
    int Columns, Rows;
    int LastRow;  // a further row drawn on, 0 for none
  } cases[] = {{80, 25, 0}, {80, 6, 0}, {60, 12, 0}, {132, 50, 0}, {40, 3, 0}, {80, 10, 0}, {80, 11, 0},
               {80, 25, 25}, {80, 26, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + "x" + std::to_string(c.Rows) + " last row " + std::to_string(c.LastRow));
    ScreenModel model = EndOfRun();
    if (c.LastRow > 0) model.Cells[c.LastRow - 1][0] = {'Z', 0x07};
    TerminalPicture picture;
    picture.Columns = c.Columns;
    picture.Rows = c.Rows;
    TerminalScreen terminal(c.Columns, c.Rows);
    terminal.Feed(RenderScreenUpdate(picture, model));
    terminal.Feed(RenderFinalScreen(picture, model));
    std::vector<std::string> expected;
    for (const std::string& line : SplitLines(ScreenTranscript(model))) expected.push_back(FirstGlyphs(line, c.Columns));
    while (!expected.empty() && expected.back().empty()) expected.pop_back();
    EXPECT_EQ(terminal.AllRows(), expected);
    EXPECT_TRUE(terminal.Unknown.empty());
    const int below = c.LastRow > 0 ? c.LastRow + 1 : 11;
    EXPECT_EQ(RowBelowDrawing(model), below);
    EXPECT_EQ(terminal.CursorLine(), below - 1);
    EXPECT_EQ(terminal.CursorColumn, 0);
    EXPECT_FALSE(terminal.PendingWrap);
    // The rows that fit stay in view, the last one on the row above the cursor.
    EXPECT_EQ(terminal.RowText(terminal.CursorRow - 1), expected.size() == static_cast<size_t>(below - 1) ? expected.back() : "");
  }
}

TEST(TerminalRenderer, RowBelowDrawingCountsTheCursorAndColouredBlanks) {
  ScreenModel model = EndOfRun();
  model.CursorRow = 4;
  EXPECT_EQ(RowBelowDrawing(model), 10);  // the sign-off is lower than the cursor
  model.CursorRow = 12;
  model.CursorColumn = 5;
  EXPECT_EQ(RowBelowDrawing(model), 13);  // the cursor's row has text before it
  model.Cells[19][70] = {' ', 0x10};      // a blank on blue shows
  EXPECT_EQ(RowBelowDrawing(model), 21);
}

TEST(TerminalRenderer, AShortTerminalShowsTheRowsAroundTheCursor) {
  ScreenModel model = EndOfRun();
  TerminalPicture picture;
  picture.Rows = 6;
  TerminalScreen terminal(80, 6);
  model.CursorRow = 5;
  model.CursorColumn = 30;
  terminal.Feed(RenderScreenUpdate(picture, model));
  EXPECT_EQ(terminal.RowText(0).substr(0, 3), "\u2554");  // rows 1 to 6
  EXPECT_EQ(terminal.CursorRow, 4);
  model.CursorRow = 9;
  model.CursorColumn = 1;
  terminal.Feed(RenderScreenUpdate(picture, model));
  EXPECT_EQ(picture.Top, 4);  // rows 4 to 9, the whole terminal repainted
  EXPECT_EQ(terminal.RowText(0), "");
  EXPECT_EQ(terminal.RowText(1), FirstGlyphs(SplitLines(ScreenTranscript(model))[4], 80));
  EXPECT_EQ(terminal.RowText(5), " Real sysops never sleep, they reboot.");
  EXPECT_EQ(terminal.CursorRow, 5);
}

}  // namespace
