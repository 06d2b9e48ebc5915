#include "platform/terminal.h"

#include "platform/cp437.h"

#include <algorithm>

std::string AttributeSequence(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  if (attribute & 0x80) sgr += "5;";
  sgr += std::to_string(foreground < 8 ? 30 + kPcToAnsiColour[foreground] : 90 + kPcToAnsiColour[foreground - 8]);
  sgr += ';';
  sgr += std::to_string(40 + kPcToAnsiColour[background]);
  sgr += 'm';
  return sgr;
}

std::string RenderScreenUpdate(TerminalPicture& picture, const ScreenModel& now) {
  std::string out;
  int drawnAttribute = -1;  // unknown
  bool usedColour = false;
  if (picture.Cleared) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    for (auto& row : picture.Shown.Cells)
      for (ScreenCell& cell : row) cell = {' ', 0x07};
    picture.Cleared = false;
    drawnAttribute = 0x07;
  }
  const int rows = std::min(picture.Rows, kScreenRows);
  const int columns = std::min(picture.Columns, kScreenColumns);
  for (int row = 0; row < rows; ++row) {
    int terminalColumn = -1;  // where the terminal's cursor stands in this row
    for (int column = 0; column < columns; ++column) {
      const ScreenCell& cell = now.Cells[row][column];
      ScreenCell& shown = picture.Shown.Cells[row][column];
      if (cell.Character == shown.Character && cell.Attribute == shown.Attribute) continue;
      if (terminalColumn != column) {
        out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
      }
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
  const int cursorRow = std::min(now.CursorRow, rows);
  const int cursorColumn = std::min(now.CursorColumn, columns);
  out += "\x1b[" + std::to_string(cursorRow) + ';' + std::to_string(cursorColumn) + 'H';
  if (usedColour) out += "\x1b[0m";
  return out;
}
