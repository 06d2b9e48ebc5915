/*
 * Feeds short byte texts to ReadBulletinPage and compares the rows, attributes, cursor and TooLong
 * it gives back. The rules about rows are lines of one table, compared as text through
 * PageRowTexts; the tests after it look at what such text does not show. The expectations turn on
 * two habits of the page: writing a character is what adds rows, and a clear leaves the attribute
 * alone.
 */
#include "viewer/page.h"

#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes as the file holds them, and the rows the page shows.
struct Case {
  const char* What;
  std::string Bytes;
  std::vector<std::string> Rows;
};

// Must stand before kCases, which copies it at start-up: objects of one file are set up in the
// order they are defined.
const std::string k80(80, 'x');

// In the case of a full row and CR LF, the 80th x already moves the cursor to row 2, CR LF moves
// it on to row 3, and writing y there fills in row 2 as blanks.
const Case kCases[] = {
    {"CR LF ends lines; the last line end adds no row", "one\r\ntwo\r\n", {"one", "two"}},
    {"an empty line keeps its row", "one\r\n\r\nthree", {"one", "", "three"}},
    {"LF alone goes down a row and keeps the column", "ab\ncd", {"ab", "  cd"}},
    {"CR alone goes back to column 1", "abc\rX", {"Xbc"}},
    {"backspace steps back, bell shows nothing", "ab\b\x07X", {"aX"}},
    {"backspace stops at column 1", "\b\bX", {"X"}},
    {"the 81st character wraps to the next row", k80 + "y", {k80, "y"}},
    {"a full row and CR LF leave an empty row, as on the PC", k80 + "\r\ny", {k80, "", "y"}},
    {"a line holding only ~SC clears the page and takes no row", "old\r\n~SC\r\nnew\r\n", {"new"}},
    {"~SC with text after it: the text starts at the top", "old\r\n~SCnew", {"new"}},
    {"~SC at the very end clears everything but one blank row", "old\r\n~SC", {""}},
    {"~SC inside a line is text", "a ~SC b", {"a ~SC b"}},
    {"~SC after a wrap is not at a line start", k80 + "~SC", {k80, "~SC"}},
    {"~SC spelled in small letters is text", "~sc", {"~sc"}},
    {"codes take no column", "|08[|07#|08]`1FA", {"[#]A"}},
    {"a bar that opens no code is shown", "|99|x", {"|99|x"}},
    {"Ctrl-Z ends the text", "shown\r\n\x1Ahidden\r\n", {"shown"}},
    {"other control bytes and 0x7F are cells", "\x01\x09\x1B\x7F", {"\x01\x09\x1B\x7F"}},
    {"an empty file gives one blank row", "", {""}},
    {"line ends alone write nothing: one blank row", "\r\n\r\n\n", {""}},
};

TEST(BulletinPage, RowsAsTheBoardShowsThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(PageRowTexts(ReadBulletinPage(c.Bytes)), c.Rows);
  }
}

TEST(BulletinPage, CellsCarryTheAttributeTheirCodesSet) {
  // A pipe code changes one half of the attribute, a backquote code all of
  // it; the attribute carries over line ends.
  const BulletinPage page = ReadBulletinPage("a|14b|17c\r\n`8Ed");
  ASSERT_EQ(page.Rows.size(), 2u);
  const std::vector<uint8_t> shown = {page.Rows[0][0].Attribute, page.Rows[0][1].Attribute,
                                      page.Rows[0][2].Attribute, page.Rows[1][0].Attribute};
  // From 0x07, |14 makes the low half E, |17 makes the high half 1, and `8E replaces both.
  EXPECT_EQ(shown, (std::vector<uint8_t>{0x07, 0x0E, 0x1E, 0x8E}));
  EXPECT_EQ(page.Attribute, 0x8E);
  // A cell nothing was written to is a blank in light grey on black.
  EXPECT_EQ(page.Rows[1][1].Character, ' ');
  EXPECT_EQ(page.Rows[1][1].Attribute, kPageStartAttribute);
}

TEST(BulletinPage, ClearingThePageKeepsTheAttribute) {
  // The code alone writes no cell; ClearPage then resets rows, cursor and TooLong but not
  // Attribute, so x comes out in 0x1F.
  const BulletinPage page = ReadBulletinPage("`1F\r\n~SC\r\nx");
  ASSERT_EQ(page.Rows.size(), 1u);
  EXPECT_EQ(page.Rows[0][0].Character, 'x');
  EXPECT_EQ(page.Rows[0][0].Attribute, 0x1F);
}

TEST(BulletinPage, TheCursorStaysWhereTheTextLeftIt) {
  const BulletinPage page = ReadBulletinPage("ab\r\n");
  // CR LF moves the cursor to row 2, but that row is made only once something is written in it or
  // below.
  EXPECT_EQ(page.Rows.size(), 1u);
  EXPECT_EQ(page.CursorRow, 2);
  EXPECT_EQ(page.CursorColumn, 1);
}

TEST(BulletinPage, RowsBelowTheLimitAreNotKept) {
  std::string full;
  for (int row = 0; row < kMaxPageRows; ++row) full += k80;
  // The last x wraps the cursor to row 1001, which is past the limit but sets nothing until a
  // character is written there.
  const BulletinPage longest = ReadBulletinPage(full + "\r\n\r\n");
  EXPECT_FALSE(longest.TooLong);
  EXPECT_EQ(longest.Rows.size(), static_cast<size_t>(kMaxPageRows));
  EXPECT_EQ(longest.Rows.back()[79].Character, 'x');

  // The y is such a character: it sets TooLong and is dropped, as are the x's after it.
  const BulletinPage tooLong = ReadBulletinPage(full + "y" + k80);
  EXPECT_TRUE(tooLong.TooLong);
  EXPECT_EQ(tooLong.Rows.size(), static_cast<size_t>(kMaxPageRows));

  // Only what is shown counts: a clear starts the page again.
  const BulletinPage cleared = ReadBulletinPage(full + "y\r\n~SC\r\nz");
  EXPECT_FALSE(cleared.TooLong);
  EXPECT_EQ(PageRowTexts(cleared), std::vector<std::string>{"z"});
  // Going down without writing takes no memory and no row.
  EXPECT_FALSE(ReadBulletinPage(std::string(100000, '\n')).TooLong);
}

}  // namespace
