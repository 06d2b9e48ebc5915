/*
 * Checks headers in two ways: three panels and the plain frame against complete expected bytes,
 * and the whole range of panels against layout rules. For the rules, a line is rendered into
 * cells, one per displayed column with its character and colour, and the helpers query those cells
 * by 1-based column. ShapeOf reads a panel's layout back from the built lines instead of the panel
 * table, so a wrong table entry cannot vouch for itself. kEmblemShape gives the extent of the art
 * and so tells where a row's right-hand content may begin.
 */
#include "bulletin/panels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace {

// One displayed column: its CP437 byte and the colour code in force ("" before any).
struct Cell {
  // Unsigned, so that bytes such as 0xDC compare equal to the integer constants; a signed char
  // would hold them as negative numbers.
  uint8_t Character;
  std::string Colour;
};

bool IsCodeDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// What the board shows of a line: colour codes ("`" and two digits 0-9A-F)
// take no column and colour the cells after them.
std::vector<Cell> Render(std::string_view line) {
  // cells[n - 1] is column n. A code only changes the colour kept for later cells, so one at the
  // line's end leaves no trace here and has to be checked in the raw bytes.
  std::vector<Cell> cells;
  std::string colour;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '`' && i + 2 < line.size() && IsCodeDigit(line[i + 1]) && IsCodeDigit(line[i + 2])) {
      colour = std::string(line.substr(i + 1, 2));
      i += 3;
    } else {
      cells.push_back({static_cast<uint8_t>(line[i]), colour});
      ++i;
    }
  }
  return cells;
}

// The displayed text of columns from..to (1-based, inclusive).
std::string Columns(const std::vector<Cell>& cells, int from, int to) {
  std::string text;
  for (int column = from; column <= to && column <= static_cast<int>(cells.size()); ++column)
    text += static_cast<char>(cells[column - 1].Character);
  return text;
}

// The last column holding something other than a blank, 0 if none.
int LastVisible(const std::vector<Cell>& cells) {
  int last = 0;
  for (int column = 1; column <= static_cast<int>(cells.size()); ++column)
    if (cells[column - 1].Character != ' ') last = column;
  return last;
}

// True when columns from..to show only blanks (or lie past the line's end).
bool BlankBetween(const std::vector<Cell>& cells, int from, int to) {
  for (int column = from; column <= to && column <= static_cast<int>(cells.size()); ++column)
    if (cells[column - 1].Character != ' ') return false;
  return true;
}

// at() throws for a column past the line's end, so a line that is too short fails the test instead
// of being read out of bounds.
std::string ColourAt(const std::vector<Cell>& cells, int column) { return cells.at(column - 1).Colour; }
char CharAt(const std::vector<Cell>& cells, int column) { return static_cast<char>(cells.at(column - 1).Character); }

// The art's extent and palette per emblem row.
struct EmblemRowShape {
  // Blanks before the first visible cell: 11 means the art starts in column 12.
  int LeadingBlanks;
  int LastColumn;
  std::set<uint8_t> Characters;
  std::set<std::string> Colours;
};

// The layout checks further down also take LastColumn from this table, so a change to the art
// needs its row here changed with it. The sets are compared for equality: a missing character or
// colour fails as well as an extra one.
const EmblemRowShape kEmblemShape[kEmblemRows] = {
    {11, 34, {0xDC, 0xDF}, {"08", "07", "04"}},                                    // row 1
    {9, 34, {0xDC, 0xDF, 0xDB, 0xDD, 0xDE}, {"08", "07", "78", "04", "4C"}},       // row 2
    {4, 31, {0xDC, 0xDF, 0xDB, 0xDD, 0xDE}, {"08", "07", "04", "4C"}},             // row 3
    {2, 23, {0xDC, 0xDF, 0xDD, 0xDE}, {"08", "07"}},                               // row 4
    {0, 25, {0xDC, 0xDF, 0xDB, 0xB0}, {"08"}},                                     // row 5
    {1, 23, {0xDC, 0xDF, 0xDD, 0xDE, 0xB0, 0xB1}, {"08"}},                         // row 6
    {6, 21, {0xDB, 0xDC, 0xDF, 0xDD, 0xB0, 0xB1, 0xB2}, {"08", "07"}},             // row 7
    {5, 22, {0xDC, 0xDF, 0xB0, 0xB1, 0xB2}, {"08"}},                               // row 8
    {8, 23, {0xDC, 0xDF, 0xFA}, {"08"}},                                           // row 9
};

// Compares each rendered row with its entry in kEmblemShape and adds three rules: colour 78 occurs
// once, in row 2; the character 0xFA occurs once, as the last cell of row 9; and red is bound to
// one region of the first three rows.
TEST(Emblem, EachRowStaysWithinItsColumnsCharactersAndColours) {
  int dots = 0;
  for (int row = 1; row <= kEmblemRows; ++row) {
    SCOPED_TRACE("emblem row " + std::to_string(row));
    const EmblemRowShape& shape = kEmblemShape[row - 1];
    const std::vector<Cell> cells = Render(Emblem[row - 1]);
    ASSERT_EQ(static_cast<int>(cells.size()), shape.LastColumn);
    EXPECT_EQ(LastVisible(cells), shape.LastColumn);
    EXPECT_TRUE(BlankBetween(cells, 1, shape.LeadingBlanks));
    EXPECT_NE(CharAt(cells, shape.LeadingBlanks + 1), ' ');
    std::set<uint8_t> characters;
    std::set<std::string> colours;
    int greyOnGrey = 0;
    for (int column = 1; column <= shape.LastColumn; ++column) {
      const Cell& cell = cells[column - 1];
      if (cell.Character == ' ') continue;
      characters.insert(cell.Character);
      colours.insert(cell.Colour);
      if (cell.Character == 0xFA) ++dots;
      if (cell.Colour == "78") ++greyOnGrey;
      const bool red = cell.Colour == "04" || cell.Colour == "4C";
      // Compares two truth values, so it fails both for red outside the region and for another
      // colour inside it. Blanks were skipped above and may carry either.
      EXPECT_EQ(red, row <= 3 && column >= 23) << "column " << column;
    }
    EXPECT_EQ(characters, shape.Characters);
    EXPECT_EQ(colours, shape.Colours);
    EXPECT_EQ(greyOnGrey, row == 2 ? 1 : 0);
  }
  EXPECT_EQ(dots, 1);
  EXPECT_EQ(Render(Emblem[8]).back().Character, 0xFA);
}

// One panel of each layout, byte for byte: a quotation on emblem rows 1 to
// 3 with the shared attribution (3); one line above the emblem, a name and
// a source and the mixed accent (4); two speakers with two lines above (11).
const struct {
  int Number;
  std::vector<std::string> Lines;
} kGoldenPanels[] = {
    {3,
     {
      "`08           \xDC`07\xDC\xDC\xDF\xDF`08\xDF\xDF\xDF\xDF\xDF\xDF`04\xDC\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF\xDF\xDF`0F  `08'`07The line was busy, so I called back.",
      "`08         \xDC\xDB`07\xDF`78\xDF`08\xDB\xDD       `04\xDE`4C\xDB\xDF\xDF`04\xDB\xDC\xDC\xDC\xDC\xDF\xDF\xDF`0F   `07The line was still busy, so I called",
      "`08    \xDC\xDC`07\xDB`08\xDB\xDB\xDB\xDD           `04\xDE`4C\xDC\xDC`04\xDB\xDB\xDF\xDF\xDF\xDF`0F      `07back. Tuesday was very productive.`08'",
      "`08  \xDC\xDF`07\xDE\xDD`08\xDD\xDE             \xDC\xDF",
      "`08\xDB\xDB\xB0\xB0\xDB\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB0\xDF\xDF\xDF\xDF\xDF\xDF\xDF`0F                        `08-`0FThe Sysop of Node Three",
      "`08 \xDF\xB1\xB1\xB0\xB0\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB1\xDF\xDF\xDF\xDF\xDF\xDF\xDE\xDD",
      "`08      \xDF\xB2\xB1\xB0`07\xDB`08\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xB0\xDD`0F              `08\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF`0F",
      "`08     \xDF\xDC\xB0\xB1\xB2\xB2\xB1\xB0\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF`0F             `08\xB3 `07Kavro Top Download Listings v1.01 `08\xB3`0F",
      "`08        \xDF\xDF\xDF\xDC\xDC\xDC\xDC\xDF\xDF\xDF    \xFA`0F            `08\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9`0F",
      "",
     }},
    {4,
     {
      "`0F                                    `08'`07A sysop never sleeps. He merely",
      "`08           \xDC`07\xDC\xDC\xDF\xDF`08\xDF\xDF\xDF\xDF\xDF\xDF`04\xDC\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF\xDF\xDF`0F   `07waits, eyes half shut, for the",
      "`08         \xDC\xDB`07\xDF`78\xDF`08\xDB\xDD       `04\xDE`4C\xDB\xDF\xDF`04\xDB\xDC\xDC\xDC\xDC\xDF\xDF\xDF`0F   `07modem in the corner to start",
      "`08    \xDC\xDC`07\xDB`08\xDB\xDB\xDB\xDD           `04\xDE`4C\xDC\xDC`04\xDB\xDB\xDF\xDF\xDF\xDF`0F      `07singing its little static song.`08'",
      "`08  \xDC\xDF`07\xDE\xDD`08\xDD\xDE             \xDC\xDF",
      "`08\xDB\xDB\xB0\xB0\xDB\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB0\xDF\xDF\xDF\xDF\xDF\xDF\xDF`0F             `08-`0FOld Hermit Grisby`07, `0FNotes From Node 1",
      "`08 \xDF\xB1\xB1\xB0\xB0\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB1\xDF\xDF\xDF\xDF\xDF\xDF\xDE\xDD",
      "`08      \xDF\xB2\xB1\xB0`07\xDB`08\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xB0\xDD`0F              `08\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF`07",
      "`08     \xDF\xDC\xB0\xB1\xB2\xB2\xB1\xB0\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF`0F             `08\xB3`0F `07Kavro Top Download Listings v1.01 `08\xB3`0F",
      "`08        \xDF\xDF\xDF\xDC\xDC\xDC\xDC\xDF\xDF\xDF    \xFA`0F            `08\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9`07",
      "",
     }},
    {11,
     {
      "`0F                                    `08'`07I have uploaded a file! It is zero",
      "`0F                                     `07bytes long, but it comes with a",
      "`08           \xDC`07\xDC\xDC\xDF\xDF`08\xDF\xDF\xDF\xDF\xDF\xDF`04\xDC\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF\xDF\xDF`0F   `07long and thoughtful description.`08'",
      "`08         \xDC\xDB`07\xDF`78\xDF`08\xDB\xDD       `04\xDE`4C\xDB\xDF\xDF`04\xDB\xDC\xDC\xDC\xDC\xDF\xDF\xDF`0F  `08'`07Your ratio thanks you. I do not.`08'",
      "`08    \xDC\xDC`07\xDB`08\xDB\xDB\xDB\xDD           `04\xDE`4C\xDC\xDC`04\xDB\xDB\xDF\xDF\xDF\xDF",
      "`08  \xDC\xDF`07\xDE\xDD`08\xDD\xDE             \xDC\xDF`0F               `08-`0FA New User and The Sysop`07,",
      "`08\xDB\xDB\xB0\xB0\xDB\xDB\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB0\xDF\xDF\xDF\xDF\xDF\xDF\xDF`0F                               Message Base 3",
      "`08 \xDF\xB1\xB1\xB0\xB0\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xB0\xB1\xDF\xDF\xDF\xDF\xDF\xDF\xDE\xDD",
      "`08      \xDF\xB2\xB1\xB0`07\xDB`08\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xB0\xDD`0F              `08\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF`03",
      "`08     \xDF\xDC\xB0\xB1\xB2\xB2\xB1\xB0\xDC\xDC\xDC\xDC\xDF\xDF\xDF\xDF\xDF`0F             `08\xB3 `07Kavro Top Download Listings v1.01 `08\xB3`03",
      "`08        \xDF\xDF\xDF\xDC\xDC\xDC\xDC\xDF\xDF\xDF    \xFA`0F            `08\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9`03",
      "",
      
     }},
};

// Compares whole vectors, which covers what rendering drops: the exact place of the colour codes,
// and the accent after the title box. The empty last line is part of the comparison, so the line
// count is checked too.
TEST(QuotationPanels, OneOfEachLayoutByteForByte) {
  for (const auto& golden : kGoldenPanels) EXPECT_EQ(PanelLines(golden.Number), golden.Lines) << "panel " << golden.Number;
}

// The layout of a panel, read off its lines: the attribution row and dash
// column, the column of the opening quote mark and the form of the
// attribution.
enum class Form { SharedName, NameAndSource, TwoSpeakers };
// Filled by searching the rendered lines. A row or column of 0 means nothing was found, as real
// positions count from 1.
struct PanelShape {
  int Number;
  int Lines;
  int Above;  // quotation lines above the emblem
  int QuoteColumn;
  int AttributionRow;
  int DashColumn;
  Form AttributionForm;
  int SourceColumn;  // two speakers only
};

// Needs at least ten lines, nine for the emblem and one empty, because it works back from the
// count: twelve lines give 12 - 9 - 1 = 2 above the emblem.
PanelShape ShapeOf(int number, const std::vector<std::string>& lines) {
  PanelShape shape{number, static_cast<int>(lines.size()), static_cast<int>(lines.size()) - kEmblemRows - 1, 0, 0, 0,
                   Form::NameAndSource, 0};
  const std::vector<Cell> first = Render(lines[0]);
  // With nothing above the emblem the first line begins with 34 columns of art, so the search
  // starts at 35. It stops at the first mark, the opening one, whatever marks follow it.
  for (int column = shape.Above == 0 ? 35 : 1; column <= static_cast<int>(first.size()); ++column)
    if (CharAt(first, column) == '\'') {
      shape.QuoteColumn = column;
      break;
    }
  // With one speaker, row 4 holds only art, so the search goes on to row 5. Once a dash is found,
  // the loop condition ends the search.
  for (int row = 4; row <= 5 && shape.AttributionRow == 0; ++row) {
    const std::vector<Cell> cells = Render(lines[shape.Above + row - 1]);
    for (int column = kEmblemShape[row - 1].LastColumn + 1; column <= static_cast<int>(cells.size()); ++column)
      if (CharAt(cells, column) == '-') {
        shape.AttributionRow = row;
        shape.DashColumn = column;
        break;
      }
  }
  // The row alone tells two speakers from one. Index Above + 4 is emblem row 5, where the first
  // visible cell after the art's 25 columns gives the source's column.
  if (shape.AttributionRow == 4) {
    shape.AttributionForm = Form::TwoSpeakers;
    const std::vector<Cell> source = Render(lines[shape.Above + 4]);
    for (int column = kEmblemShape[4].LastColumn + 1; column <= static_cast<int>(source.size()); ++column)
      if (CharAt(source, column) != ' ') {
        shape.SourceColumn = column;
        break;
      }
  } else if (shape.AttributionRow == 5) {
    const std::vector<Cell> cells = Render(lines[shape.Above + 4]);
    if (Columns(cells, shape.DashColumn + 1, LastVisible(cells)) == kSharedAttribution) shape.AttributionForm = Form::SharedName;
  }
  return shape;
}

// Checks a quotation line from the first column after startColumn: the
// opening mark (first line) or the aligned text (later lines) and the
// closing mark (last line); the text itself in light grey.
void ExpectQuotationLine(const std::vector<Cell>& cells, int startColumn, int quoteColumn, bool first, bool last) {
  // startColumn is itself the first column that must be blank: 1 above the emblem, else the column
  // after the art. With the quote mark in column 37, the text starts in 38 on the first line and
  // on later ones.
  const int textColumn = quoteColumn + 1;
  if (first) {
    EXPECT_TRUE(BlankBetween(cells, startColumn, quoteColumn - 1));
    EXPECT_EQ(CharAt(cells, quoteColumn), '\'');
    EXPECT_EQ(ColourAt(cells, quoteColumn), "08");
  } else {
    EXPECT_TRUE(BlankBetween(cells, startColumn, quoteColumn));
  }
  EXPECT_NE(CharAt(cells, textColumn), ' ');
  const int end = LastVisible(cells);
  const int textEnd = last ? end - 1 : end;
  if (last) {
    EXPECT_EQ(CharAt(cells, end), '\'');
    EXPECT_EQ(ColourAt(cells, end), "08");
  }
  for (int column = textColumn; column <= textEnd; ++column) EXPECT_EQ(ColourAt(cells, column), "07") << column;
}

// The box as displayed, 37 columns wide: two edges and 35 columns between them.
const std::string kTitleBoxRows[3] = {
    "\xDA" + std::string(35, '\xC4') + "\xBF",
    "\xB3 Kavro Top Download Listings v1.01 \xB3",
    "\xC0" + std::string(35, '\xC4') + "\xD9",
};

// Derives each panel's shape from its lines, then checks them row by row against the rules for
// that shape. A bad line count, quote column or attribution row stops the test at once, because
// the column arithmetic that follows depends on them.
TEST(QuotationPanels, EachFollowsItsLayout) {
  int sharedNames = 0, twoSpeakers = 0;
  for (int number = kFirstPanel; number <= kLastPanel; ++number) {
    SCOPED_TRACE("panel " + std::to_string(number));
    const std::vector<std::string> lines = PanelLines(number);
    ASSERT_GE(lines.size(), 10u);
    ASSERT_LE(lines.size(), 12u);
    EXPECT_EQ(lines.back(), "");
    const PanelShape shape = ShapeOf(number, lines);
    ASSERT_GE(shape.QuoteColumn, 37) << "the quotation starts right of the title box's left edge";
    ASSERT_NE(shape.AttributionRow, 0) << "no attribution";
    sharedNames += shape.AttributionForm == Form::SharedName;
    twoSpeakers += shape.AttributionForm == Form::TwoSpeakers;

    // Hides the counter of the same name for the rest of the loop body, so the counter has to be
    // raised above this line.
    const bool twoSpeakers = shape.AttributionForm == Form::TwoSpeakers;
    const int quotationEndRow = twoSpeakers ? 1 : 3;
    for (int i = 0; i < shape.Above; ++i) {
      SCOPED_TRACE("line above the emblem " + std::to_string(i + 1));
      ExpectQuotationLine(Render(lines[i]), 1, shape.QuoteColumn, i == 0, false);
    }

    for (int row = 1; row <= kEmblemRows; ++row) {
      SCOPED_TRACE("emblem row " + std::to_string(row));
      const std::string& line = lines[shape.Above + row - 1];
      // The art must open the line byte for byte; the columns taken from kEmblemShape below hold
      // only then.
      ASSERT_EQ(line.substr(0, Emblem[row - 1].size()), Emblem[row - 1]);
      const std::vector<Cell> cells = Render(line);
      const int after = kEmblemShape[row - 1].LastColumn + 1;

      if (row <= quotationEndRow) {
        ExpectQuotationLine(cells, after, shape.QuoteColumn, shape.Above == 0 && row == 1, row == quotationEndRow);
      } else if (twoSpeakers && row == 2) {
        // The reply opens and closes on its one line, so it is checked as a first and a last line
        // at once.
        ExpectQuotationLine(cells, after, 37, true, true);
      } else if (row == shape.AttributionRow) {
        EXPECT_TRUE(BlankBetween(cells, after, shape.DashColumn - 1));
        EXPECT_EQ(CharAt(cells, shape.DashColumn), '-');
        EXPECT_EQ(ColourAt(cells, shape.DashColumn), "08");
        EXPECT_EQ(ColourAt(cells, shape.DashColumn + 1), "0F");
        const std::string said = Columns(cells, shape.DashColumn + 1, LastVisible(cells));
        if (shape.AttributionForm == Form::SharedName) {
          EXPECT_EQ(said, kSharedAttribution);
        } else if (shape.AttributionForm == Form::TwoSpeakers) {
          EXPECT_NE(said.find(" and "), std::string::npos) << said;
          EXPECT_EQ(said.back(), ',');
          EXPECT_EQ(cells.back().Colour, "07");
        } else {
          // The last comma parts name and source. In panel 4 the dash is in column 39 and the name
          // has 17 characters, so the comma is in 39 + 1 + 17 = 57 and the source starts in 59.
          const size_t comma = said.rfind(", ");
          ASSERT_NE(comma, std::string::npos) << said;
          const int commaColumn = shape.DashColumn + 1 + static_cast<int>(comma);
          EXPECT_EQ(ColourAt(cells, commaColumn), "07");
          EXPECT_EQ(ColourAt(cells, commaColumn + 2), "0F");
          EXPECT_GT(comma, 0u);
          EXPECT_LT(commaColumn + 2, LastVisible(cells));
        }
      } else if (twoSpeakers && row == 5) {
        EXPECT_TRUE(BlankBetween(cells, after, shape.SourceColumn - 1));
        EXPECT_NE(CharAt(cells, shape.SourceColumn), ' ');
        for (int column = shape.SourceColumn; column <= LastVisible(cells); ++column)
          EXPECT_EQ(ColourAt(cells, column), "0F");
      } else if (row >= 7) {
        EXPECT_TRUE(BlankBetween(cells, after, 35));
        EXPECT_EQ(Columns(cells, 36, 72), kTitleBoxRows[row - 7]);
        EXPECT_EQ(static_cast<int>(cells.size()), 72);
        EXPECT_EQ(ColourAt(cells, 36), "08");
        // The accent adds no cell, so it is read from the line's last three bytes.
        const std::string accent = line.substr(line.size() - 3);
        EXPECT_TRUE(accent == "`0F" || accent == "`03" || accent == "`07") << accent;
        if (row == 8) {
          // Column 36 is the bar and 37 the blank before the title; 38 to 71 hold the 33 columns
          // of title and version and the blank after them.
          for (int column = 38; column <= 71; ++column) EXPECT_EQ(ColourAt(cells, column), "07");
          // Panel 4 has an extra colour code before that first blank. It changes no character on
          // show, so the raw bytes are searched for it.
          const std::string lead = shape.Number == 4 ? "`08\xB3`0F `07" : "`08\xB3 `07";
          EXPECT_NE(line.find(lead), std::string::npos);
        }
      } else {
        EXPECT_TRUE(BlankBetween(cells, after, 80)) << "row shows nothing beside the art";
      }
    }
  }
  // Panels 3, 6, 8, 9, 15, 16 and 17 share the name; 5 and 11 have two speakers.
  EXPECT_EQ(sharedNames, 7) << "seven panels share one attribution";
  EXPECT_EQ(twoSpeakers, 2);
}

// Width is counted in displayed columns. Panel 4's attribution row ends in column 75: the dash in
// 39, 17 for the name, 2 for comma and blank, 17 for the source. Cyan does occur as an accent, but
// after the last cell, where it colours nothing on its line.
TEST(QuotationPanels, NoLineIsWiderThan78ColumnsOrShowsAnythingInCyan) {
  for (int number = kFirstPanel; number <= kLastPanel; ++number)
    for (const std::string& line : PanelLines(number)) {
      const std::vector<Cell> cells = Render(line);
      EXPECT_LE(cells.size(), 78u) << "panel " << number << ": " << line;
      for (const Cell& cell : cells) {
        if (cell.Character != ' ') {
          EXPECT_NE(cell.Colour, "03") << "panel " << number << ": " << line;
        }
      }
    }
}

// The header is written a line at a time from one buffer of
// kMostHeaderLineBytes, so that its memory is the same for every panel:
// no line of any header may be longer.
TEST(QuotationPanels, EveryHeaderLineFitsTheOneLineBuffer) {
  // Counts bytes, so a colour code adds three. Panel 3's second line takes 100 bytes for 73
  // columns: nine codes make up the other 27.
  size_t longest = 0;
  for (const std::string& line : PlainFrameLines()) longest = std::max(longest, line.size());
  for (int number = kFirstPanel; number <= kLastPanel; ++number)
    for (const std::string& line : PanelLines(number)) longest = std::max(longest, line.size());
  EXPECT_LE(longest, kMostHeaderLineBytes);
  EXPECT_GT(longest, kMostHeaderLineBytes / 2);  // a bound that fits the lines, not a guess far above them
}

// Tries the numbers next to the range on either side; the exception comes from the check
// PanelLines makes before it builds a line.
TEST(QuotationPanels, NumbersOutsideThreeToSeventeenAreRejected) {
  EXPECT_THROW(PanelLines(2), std::out_of_range);
  EXPECT_THROW(PanelLines(18), std::out_of_range);
}

// Spells out the frame with its colour codes. The text between the bars has to fill the 64 columns
// of the rules: 1 + 33 + 2 + 27 + 1.
TEST(PlainFrame, IsWrittenByteForByte) {
  const std::string rule(64, '\xC4');
  const std::vector<std::string> expected = {
      "`0F     `08\xDA" + rule + "\xBF",
      "`0F     `08\xB3 `07Kavro Top Download Listings v1.01  " + std::string(kFrameCredit) + "`08 \xB3",
      "`0F     `08\xC0" + rule + "\xD9",
      "`0F",
  };
  EXPECT_EQ(PlainFrameLines(), expected);
}

// Five blanks, a bar or corner, 64 columns and another bar or corner make 71. The fourth line is a
// colour code alone and so renders to no cells.
TEST(PlainFrame, BarsAndCornersLineUpInColumnsSixAndSeventyOne) {
  const std::vector<std::string> lines = PlainFrameLines();
  for (int i = 0; i < 3; ++i) {
    const std::vector<Cell> cells = Render(lines[i]);
    EXPECT_EQ(cells.size(), 71u) << "line " << i + 1;
    EXPECT_TRUE(BlankBetween(cells, 1, 5));
    EXPECT_EQ(ColourAt(cells, 6), "08");
    EXPECT_EQ(ColourAt(cells, 71), "08");
  }
  EXPECT_TRUE(Render(lines[3]).empty());
}

}  // namespace
