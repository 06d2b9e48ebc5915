#include "viewer/ansi_art.h"

#include "platform/terminal.h"

namespace {

constexpr uint8_t kBrightBit = 0x08;
constexpr uint8_t kBlinkBit = 0x80;

// What a cell shows in the stream: the bytes a renderer would act upon
// become glyphs that look like theirs.
char ArtByte(uint8_t character) {
  switch (character) {
    case 0x09: return 'o';     // white circle
    case 0x1A: return '\x10';  // right arrow: right-pointing triangle
    case 0x1B: return '\x11';  // left arrow: left-pointing triangle
  }
  return static_cast<char>(character);
}

std::string ArtAttribute(uint8_t attribute) {
  std::string sgr = "\x1b[0;";
  if (attribute & kBrightBit) sgr += "1;";
  if (attribute & kBlinkBit) sgr += "5;";
  sgr += std::to_string(30 + kPcToAnsiColour[attribute & 0x07]);
  sgr += ';';
  sgr += std::to_string(40 + kPcToAnsiColour[(attribute >> 4) & 0x07]);
  sgr += 'm';
  return sgr;
}

}  // namespace

std::string PageAnsiArt(const BulletinPage& page) {
  std::string art;
  int drawnAttribute = -1;
  for (size_t row = 0; row < page.Rows.size(); ++row) {
    art += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (const ScreenCell& cell : page.Rows[row]) {
      if (cell.Attribute != drawnAttribute) {
        art += ArtAttribute(cell.Attribute);
        drawnAttribute = cell.Attribute;
      }
      art += ArtByte(cell.Character);
    }
  }
  if (drawnAttribute >= 0) art += "\x1b[0m";
  return art;
}
