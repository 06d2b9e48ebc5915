#include "viewer/page_text.h"

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace {

constexpr uint8_t kBackgroundBits = 0x70;
constexpr std::string_view kResetAttributes = "\x1b[0m";

// How many cells of the row are shown: trailing cells that show nothing go.
int ShownWidth(const PageRow& row, bool colour) {
  int width = kScreenColumns;
  while (width > 0 && IsBlankCell(row[width - 1]) && (!colour || (row[width - 1].Attribute & kBackgroundBits) == 0))
    --width;
  return width;
}

}  // namespace

std::string PageTerminalText(const BulletinPage& page, bool colour) {
  std::string text;
  for (const PageRow& row : page.Rows) {
    const int width = ShownWidth(row, colour);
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
