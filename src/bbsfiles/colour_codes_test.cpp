/*
 * Checks that the different ways of reading colour codes agree. A table of texts is written to the
 * console model, and the cells and the attribute left are compared with the expected ones and with
 * the functions that only strip codes or compute an attribute. Further tests cover line controls,
 * a callback that is not the console, and the two-character number rule alone. Tests that write to
 * the console call InitConsoleModel first, since they share its screen and CurrentAttribute.
 */
#include "bbsfiles/colour_codes.h"

#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Texts are written with "`" for the grave accent and "|" for the bar.
struct Case {
  const char* What;
  std::string Text;
  uint8_t Start;                  // CurrentAttribute before the call
  std::string Shown;              // characters left in the cells from column 1
  std::vector<uint8_t> Attributes;// their attributes
  uint8_t End;                    // CurrentAttribute afterwards
};

// Attributes needs a value for each character of Shown, since the test indexes both together. In
// "codes in a row", 0x1F becomes 0x14 by code 04, then 0x44 by code 20, as 20 - 16 is background
// 4. In the failed-code case only the grave accent is shown, and the bar after it still begins a
// code.
const Case kCases[] = {
    {"hex code", "`1FA", 0x07, "A", {0x1F}, 0x1F},
    {"hex code, blink", "`8EA", 0x07, "A", {0x8E}, 0x8E},
    {"hex code, blink on blue", "`9EA", 0x07, "A", {0x9E}, 0x9E},
    {"hex code F0", "`F0A", 0x07, "A", {0xF0}, 0xF0},
    {"small hex letter", "`1f", 0x07, "`1f", {0x07, 0x07, 0x07}, 0x07},
    {"grave and one character", "A`1", 0x07, "A`1", {0x07, 0x07, 0x07}, 0x07},
    {"grave last", "A`", 0x07, "A`", {0x07, 0x07}, 0x07},
    {"pipe foreground keeps background and blink", "|07N", 0x9E, "N", {0x97}, 0x97},
    {"pipe 17: blue background, blink cleared", "|17N", 0x8E, "N", {0x1E}, 0x1E},
    {"pipe 24: black background, blink on", "|24N", 0x1E, "N", {0x8E}, 0x8E},
    {"pipe 31: grey background, blink on", "|31N", 0x0E, "N", {0xFE}, 0xFE},
    {"pipe 32 is text", "|32", 0x07, "|32", {0x07, 0x07, 0x07}, 0x07},
    {"pipe 99 is text", "|99", 0x07, "|99", {0x07, 0x07, 0x07}, 0x07},
    {"pipe letters are text", "|ab", 0x07, "|ab", {0x07, 0x07, 0x07}, 0x07},
    {"bar with one character after it", "N|1", 0x07, "N|1", {0x07, 0x07, 0x07}, 0x07},
    {"bar bar 0 7: one bar shown, then code 7", "||07N", 0x01, "|N", {0x01, 0x07}, 0x07},
    {"blank and digit", "| 4N", 0x07, "N", {0x04}, 0x04},
    {"plus sign", "|+7N", 0x01, "N", {0x07}, 0x07},
    {"minus zero", "|-0N", 0x07, "N", {0x00}, 0x00},
    {"minus one is text", "|-1", 0x07, "|-1", {0x07, 0x07, 0x07}, 0x07},
    {"dollar and capital hex", "|$FN", 0x07, "N", {0x0F}, 0x0F},
    {"dollar and small hex", "|$fN", 0x07, "N", {0x0F}, 0x0F},
    {"digit and blank is text", "|7 ", 0x07, "|7 ", {0x07, 0x07, 0x07}, 0x07},
    {"two blanks are text", "|  ", 0x07, "|  ", {0x07, 0x07, 0x07}, 0x07},
    {"digit and hex letter is text", "|1A", 0x07, "|1A", {0x07, 0x07, 0x07}, 0x07},
    {"code at the very end", "AB`1F", 0x07, "AB", {0x07, 0x07}, 0x1F},
    {"pipe code at the very end", "AB|12", 0x07, "AB", {0x07, 0x07}, 0x0C},
    {"a failed code's characters start afresh", "`|12A", 0x07, "`A", {0x07, 0x0C}, 0x0C},
    {"codes in a row", "`1F|04|20x", 0x07, "x", {0x44}, 0x44},
    {"backspace acts as on the console", "AB\bC", 0x07, "AC", {0x07, 0x07}, 0x07},
    {"empty text", "", 0x5A, "", {}, 0x5A},
};

TEST(ColourCodeTest, WritesCellsAndLeavesTheAttribute) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    InitConsoleModel();
    CurrentAttribute = c.Start;
    WriteColourCoded(c.Text);
    const ScreenCell* row = Screen().Cells[0];
    for (size_t i = 0; i < c.Shown.size(); ++i) {
      EXPECT_EQ(row[i].Character, static_cast<uint8_t>(c.Shown[i])) << "column " << i + 1;
      EXPECT_EQ(row[i].Attribute, c.Attributes[i]) << "column " << i + 1;
    }
    // A blank cell just after the expected text shows that no further character, such as part of a
    // code, was written there.
    EXPECT_EQ(row[c.Shown.size()].Character, ' ');
    EXPECT_EQ(CurrentAttribute, c.End);
    EXPECT_EQ(AttributeAfterColourCodes(c.Text, c.Start), c.End);
    // Without the codes, the characters that the cells show (a backspace
    // stays a character there).
    if (c.Text.find('\b') == std::string::npos) {
      EXPECT_EQ(WithoutColourCodes(c.Text), c.Shown);
    }
  }
}

// MoveCursor takes column then row, counted from 1, while Cells is indexed row first from 0:
// column 5, row 3 is Cells[2][4]. CR LF puts c in column 1 of row 4, and d leaves the cursor in
// column 3. The colour set before the line end still holds after it.
TEST(ColourCodeTest, CursorAndLineControls) {
  InitConsoleModel();
  MoveCursor(5, 3);
  WriteColourCoded("|14ab\r\ncd");
  EXPECT_EQ(Screen().Cells[2][4].Character, 'a');
  EXPECT_EQ(Screen().Cells[3][0].Character, 'c');
  EXPECT_EQ(Screen().Cells[3][1].Attribute, 0x0E);
  EXPECT_EQ(Screen().CursorColumn, 3);
  EXPECT_EQ(Screen().CursorRow, 4);
}

// A second surface: the same rules, with no screen and no line length.
TEST(ColourCodeTest, InterpretsForAnySurface) {
  struct Page {
    std::string Characters;
    std::vector<uint8_t> Attributes;
  } page;
  // The first code changes only the foreground, 0x07 to 0x01; the last replaces the whole
  // attribute. The 100 characters between exceed the 64 of a console run, a limit that must not
  // show here.
  const std::string text = "|01" + std::string(100, 'x') + "`4Ey";
  uint8_t attribute = 0x07;
  InterpretColourCodes(
      text, attribute,
      [](void* context, uint8_t character, uint8_t shownIn) {
        auto* p = static_cast<Page*>(context);
        p->Characters += static_cast<char>(character);
        p->Attributes.push_back(shownIn);
      },
      &page);
  EXPECT_EQ(page.Characters, std::string(100, 'x') + "y");
  EXPECT_EQ(page.Attributes.front(), 0x01);
  EXPECT_EQ(page.Attributes.back(), 0x4E);
  EXPECT_EQ(attribute, 0x4E);
}

TEST(ColourCodeTest, TheAttributeAloneIsTheOneThatShowingLeaves) {
  const char* const texts[] = {
      "", "plain", "|01", "|1", "|", "`", "`4", "`4E", "`4e", "|17|05x", "x|24", "|-1|$1F|+7",
      "| 7`0F|  |99", "||01", "``4E", "tail|0", "|15Business |07Software", "`1Fblue`FG|31",
  };
  for (const char* text : texts) {
    // The starts differ in background and blink, so codes that keep part of the old attribute are
    // told apart. From 0x9C, "|-1|$1F|+7" takes "|$1" as code 1, giving 0x91, shows F as text and
    // ends at 0x97.
    for (const uint8_t start : {uint8_t{0x07}, uint8_t{0x9C}}) {
      uint8_t shown = start;
      InterpretColourCodes(text, shown, [](void*, uint8_t, uint8_t) {}, nullptr);
      EXPECT_EQ(AttributeAfterColourCodes(text, start), shown) << text;
    }
  }
}

TEST(ColourCodeTest, PipeNumberRule) {
  struct Pair {
    char First, Second;
    int Value;  // -1: not a code
  };
  // 31 is the last value accepted and 32 the first refused. Without a dollar sign digits are
  // decimal, so "1A" fails, as does a sign or dollar sign with no digit after it. Minus zero
  // counts as 0, while "-5" is out of range.
  const Pair pairs[] = {
      {'0', '7', 7}, {' ', '7', 7}, {'+', '7', 7}, {'$', 'F', 15}, {'$', 'f', 15}, {'-', '0', 0},
      {'3', '1', 31}, {'1', '6', 16}, {'$', '0', 0},
      {'7', ' ', -1}, {'1', 'A', -1}, {'A', 'B', -1}, {' ', ' ', -1}, {'-', '5', -1},
      {'3', '2', -1}, {'9', '9', -1}, {'+', ' ', -1}, {'$', ' ', -1}, {' ', '$', -1},
      {'$', 'G', -1}, {'-', '$', -1}, {'+', '-', -1},
  };
  for (const Pair& p : pairs)
    EXPECT_EQ(PipeCodeNumber(p.First, p.Second), p.Value) << "'" << p.First << p.Second << "'";
}

}  // namespace
