#include "bulletin/panels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One displayed column: its CP437 byte and the colour code in force ("" before any).
struct Cell {
  uint8_t Character;
  std::string Colour;
};

bool IsCodeDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// What the board shows of a line: colour codes ("`" and two digits 0-9A-F)
// take no column and colour the cells after them.
std::vector<Cell> Render(std::string_view line) {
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

std::string ColourAt(const std::vector<Cell>& cells, int column) { return cells.at(column - 1).Colour; }
char CharAt(const std::vector<Cell>& cells, int column) { return static_cast<char>(cells.at(column - 1).Character); }

// The art's extent and palette per emblem row.
struct EmblemRowShape {
  int LeadingBlanks;
  int LastColumn;
  std::set<uint8_t> Characters;
  std::set<std::string> Colours;
};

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
      EXPECT_EQ(red, row <= 3 && column >= 23) << "column " << column;
    }
    EXPECT_EQ(characters, shape.Characters);
    EXPECT_EQ(colours, shape.Colours);
    EXPECT_EQ(greyOnGrey, row == 2 ? 1 : 0);
  }
  EXPECT_EQ(dots, 1);
  EXPECT_EQ(Render(Emblem[8]).back().Character, 0xFA);
}

// The layout of each panel as the bulletin's design fixes it.
enum class Form { SharedName, NameAndSource, TwoSpeakers };
struct PanelShape {
  int Number;
  int Lines;
  int Above;  // quotation lines above the emblem
  int QuoteColumn;
  int AttributionRow;
  int DashColumn;
  Form AttributionForm;
  int SourceColumn;  // two speakers only
  std::vector<std::string> Accent;  // rows 7, 8, 9
};

const std::vector<std::string> kBright = {"`0F", "`0F", "`0F"};
const std::vector<std::string> kCyan = {"`03", "`03", "`03"};

const PanelShape kPanelShapes[] = {
    {3, 10, 0, 37, 5, 50, Form::SharedName, 0, kBright},
    {4, 11, 1, 37, 5, 39, Form::NameAndSource, 0, {"`07", "`0F", "`07"}},
    {5, 11, 1, 37, 4, 40, Form::TwoSpeakers, 55, kBright},
    {6, 10, 0, 37, 5, 49, Form::SharedName, 0, kBright},
    {7, 11, 1, 37, 5, 40, Form::NameAndSource, 0, kBright},
    {8, 10, 0, 40, 5, 46, Form::SharedName, 0, kBright},
    {9, 10, 0, 38, 5, 47, Form::SharedName, 0, kBright},
    {10, 10, 0, 38, 5, 42, Form::NameAndSource, 0, kCyan},
    {11, 12, 2, 37, 4, 39, Form::TwoSpeakers, 57, kCyan},
    {12, 10, 0, 37, 5, 41, Form::NameAndSource, 0, kCyan},
    {13, 11, 1, 38, 5, 42, Form::NameAndSource, 0, kCyan},
    {14, 12, 2, 37, 5, 46, Form::NameAndSource, 0, kCyan},
    {15, 10, 0, 37, 5, 44, Form::SharedName, 0, kCyan},
    {16, 10, 0, 37, 5, 46, Form::SharedName, 0, kBright},
    {17, 12, 2, 37, 5, 47, Form::SharedName, 0, kBright},
};

// Checks a quotation line from the first column after startColumn: the
// opening mark (first line) or the aligned text (later lines) and the
// closing mark (last line); the text itself in light grey.
void ExpectQuotationLine(const std::vector<Cell>& cells, int startColumn, int quoteColumn, bool first, bool last) {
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

const std::string kTitleBoxRows[3] = {
    "\xDA" + std::string(35, '\xC4') + "\xBF",
    "\xB3 Kavro Top Download Listings v1.01 \xB3",
    "\xC0" + std::string(35, '\xC4') + "\xD9",
};

TEST(QuotationPanels, EachFollowsItsLayout) {
  for (const PanelShape& shape : kPanelShapes) {
    SCOPED_TRACE("panel " + std::to_string(shape.Number));
    const std::vector<std::string> lines = PanelLines(shape.Number);
    ASSERT_EQ(static_cast<int>(lines.size()), shape.Lines);
    EXPECT_EQ(lines.back(), "");
    ASSERT_EQ(shape.Lines, shape.Above + kEmblemRows + 1);

    const bool twoSpeakers = shape.AttributionForm == Form::TwoSpeakers;
    const int quotationEndRow = twoSpeakers ? 1 : 3;
    for (int i = 0; i < shape.Above; ++i) {
      SCOPED_TRACE("line above the emblem " + std::to_string(i + 1));
      ExpectQuotationLine(Render(lines[i]), 1, shape.QuoteColumn, i == 0, false);
    }

    for (int row = 1; row <= kEmblemRows; ++row) {
      SCOPED_TRACE("emblem row " + std::to_string(row));
      const std::string& line = lines[shape.Above + row - 1];
      ASSERT_EQ(line.substr(0, Emblem[row - 1].size()), Emblem[row - 1]);
      const std::vector<Cell> cells = Render(line);
      const int after = kEmblemShape[row - 1].LastColumn + 1;

      if (row <= quotationEndRow) {
        ExpectQuotationLine(cells, after, shape.QuoteColumn, shape.Above == 0 && row == 1, row == quotationEndRow);
      } else if (twoSpeakers && row == 2) {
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
        const std::string& accent = shape.Accent[row - 7];
        EXPECT_EQ(line.substr(line.size() - accent.size()), accent);
        if (row == 8) {
          for (int column = 38; column <= 71; ++column) EXPECT_EQ(ColourAt(cells, column), "07");
          const std::string lead = shape.Number == 4 ? "`08\xB3`0F `07" : "`08\xB3 `07";
          EXPECT_NE(line.find(lead), std::string::npos);
        }
      } else {
        EXPECT_TRUE(BlankBetween(cells, after, 80)) << "row shows nothing beside the art";
      }
    }
  }
}

TEST(QuotationPanels, NoLineIsWiderThan78ColumnsOrShowsAnythingInCyan) {
  for (const PanelShape& shape : kPanelShapes)
    for (const std::string& line : PanelLines(shape.Number)) {
      const std::vector<Cell> cells = Render(line);
      EXPECT_LE(cells.size(), 78u) << "panel " << shape.Number << ": " << line;
      for (const Cell& cell : cells) {
        if (cell.Character != ' ') {
          EXPECT_NE(cell.Colour, "03") << "panel " << shape.Number << ": " << line;
        }
      }
    }
}

TEST(QuotationPanels, NumbersOutsideThreeToSeventeenAreRejected) {
  EXPECT_THROW(PanelLines(2), std::out_of_range);
  EXPECT_THROW(PanelLines(18), std::out_of_range);
}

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

TEST(SharedTexts, HaveTheirFixedLengths) {
  EXPECT_EQ(kSharedAttribution.size(), 23u);
  EXPECT_EQ(kFrameCredit.size(), 27u);
}

}  // namespace
