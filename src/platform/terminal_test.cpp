#include "platform/terminal.h"

#include <gtest/gtest.h>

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

}  // namespace
