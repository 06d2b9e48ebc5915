/*
 * Writes each row's shown cells as UTF-8 glyphs ended by LF, with a colour sequence only where the
 * attribute differs from the cell before.
 */
#include "viewer/page_text.h"

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace {

constexpr std::string_view kResetAttributes = "\x1b[0m";

}  // namespace

std::string PageTerminalText(const BulletinPage& page, bool colour) {
  std::string text;
  for (const PageRow& row : page.Rows) {
    const int width = ShownWidth(row, colour);
    // Starts over in each row because a coloured row ends with a reset; if it stays -1, as in
    // plain text or an empty row, no reset is written.
    int drawnAttribute = -1;  // none set in this row yet
    for (int column = 0; column < width; ++column) {
      const ScreenCell& cell = row[column];
      if (colour && cell.Attribute != drawnAttribute) {
        text += AttributeSequence(cell.Attribute);
        drawnAttribute = cell.Attribute;
      }
      text += Cp437Glyph(cell.Character);
    }
    if (drawnAttribute >= 0) text += kResetAttributes;
    text += '\n';
  }
  return text;
}
