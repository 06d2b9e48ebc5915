/*
 * Turns the screen model into the escape sequences and glyphs that a terminal needs. While a run
 * goes on, RenderScreenUpdate compares the model with picture.Shown, sends the cells that differ
 * and stores them there, so the picture must match what the terminal received: the returned bytes
 * have to be written, in order. RenderFinalScreen reuses that update when everything fits, and
 * otherwise writes the rows as scrolling lines.
 */
#include "platform/terminal.h"

#include "platform/cp437.h"

#include <algorithm>

namespace {

void AppendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

bool RowIsDrawn(const ScreenModel& screen, int row) {
  for (const ScreenCell& cell : screen.Cells[row - 1])
    if (IsDrawnCell(cell)) return true;
  return false;
}

}  // namespace

std::string AttributeSequence(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  if (attribute & 0x80) sgr += "5;";
  // Example: 0x1E has foreground 14, giving 90 + 3 = 93, and background 1, giving 40 + 4 = 44.
  sgr += std::to_string(foreground < 8 ? 30 + kPcToAnsiColour[foreground] : 90 + kPcToAnsiColour[foreground - 8]);
  sgr += ';';
  sgr += std::to_string(40 + kPcToAnsiColour[background]);
  sgr += 'm';
  return sgr;
}

std::string RenderScreenUpdate(TerminalPicture& picture, const ScreenModel& now) {
  const int rows = std::clamp(picture.Rows, 1, kScreenRows);
  const int columns = std::clamp(picture.Columns, 1, kScreenColumns);
  int top = picture.Top;
  if (now.CursorRow < top) top = now.CursorRow;
  // With 6 rows, top 1 and the cursor on row 9, 9 is past row 6, so top becomes 4 and rows 4 to 9
  // show.
  if (now.CursorRow > top + rows - 1) top = now.CursorRow - rows + 1;
  top = std::clamp(top, 1, kScreenRows - rows + 1);
  if (top != picture.Top) {
    picture.Top = top;
    picture.Cleared = true;
  }
  std::string out;
  int drawnAttribute = -1;  // unknown
  bool usedColour = false;
  if (picture.Cleared) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    // Shown must match the cleared terminal: cells that are blank in 0x07 then compare equal below
    // and cost no output.
    for (auto& row : picture.Shown.Cells)
      for (ScreenCell& cell : row) cell = {' ', 0x07};
    picture.Cleared = false;
    drawnAttribute = 0x07;
  }
  for (int row = 0; row < rows; ++row) {
    const int modelRow = top - 1 + row;
    int terminalColumn = -1;  // where the terminal's cursor stands in this row
    for (int column = 0; column < columns; ++column) {
      const ScreenCell& cell = now.Cells[modelRow][column];
      ScreenCell& shown = picture.Shown.Cells[modelRow][column];
      if (cell.Character == shown.Character && cell.Attribute == shown.Attribute) continue;
      // A glyph moves the cursor one column on, so neighbouring changed cells share one
      // positioning. Each row starts at -1 and is positioned afresh, never relying on the
      // terminal's wrapping.
      if (terminalColumn != column) AppendCursorPosition(out, row + 1, column + 1);
      if (picture.Colour && cell.Attribute != drawnAttribute) {
        out += AttributeSequence(cell.Attribute);
        drawnAttribute = cell.Attribute;
        usedColour = true;
      }
      out += Cp437Glyph(cell.Character);
      shown = cell;
      terminalColumn = column + 1;
    }
  }
  AppendCursorPosition(out, now.CursorRow - top + 1, std::min(now.CursorColumn, columns));
  if (usedColour) out += "\x1b[0m";
  return out;
}

int RowBelowDrawing(const ScreenModel& screen) {
  int below = screen.CursorColumn == 1 ? screen.CursorRow : screen.CursorRow + 1;
  // Searching upwards, the first drawn row is the lowest one; rows above the starting value could
  // not change the result.
  for (int row = kScreenRows; row >= below; --row)
    if (RowIsDrawn(screen, row)) return row + 1;
  return below;
}

std::string RenderFinalScreen(TerminalPicture& picture, const ScreenModel& now) {
  const int below = RowBelowDrawing(now);
  const int columns = std::clamp(picture.Columns, 1, kScreenColumns);
  if (below <= picture.Rows) {
    if (picture.Top != 1) {
      picture.Top = 1;
      picture.Cleared = true;
    }
    ScreenModel parked = now;
    parked.CursorRow = 1;  // the update shows rows 1 on; the cursor is placed below
    parked.CursorColumn = 1;
    std::string out = RenderScreenUpdate(picture, parked);
    // The position is written directly because below can be kScreenRows + 1, a row the model does
    // not have.
    AppendCursorPosition(out, below, 1);
    return out + "\x1b[0m";
  }
  // Row by row from a cleared terminal; each line ends with the attributes
  // reset, so that scrolling fills the new row with the default background.
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 1; row < below; ++row) {
    int width = columns;
    while (width > 0 && !IsDrawnCell(now.Cells[row - 1][width - 1])) --width;
    // Each row can start from 0x07 because the clearing, or the line before, has reset the
    // attributes.
    int drawnAttribute = 0x07;
    for (int column = 0; column < width; ++column) {
      const ScreenCell& cell = now.Cells[row - 1][column];
      if (picture.Colour && cell.Attribute != drawnAttribute) {
        out += AttributeSequence(cell.Attribute);
        drawnAttribute = cell.Attribute;
      }
      out += Cp437Glyph(cell.Character);
    }
    out += "\x1b[0m\r\n";
  }
  picture.Cleared = true;  // the terminal no longer shows the picture
  return out;
}
