#include "viewer/ansi_art.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageAnsiArt, PlacesEveryRowInFullWithPcAttributes) {
  const BulletinPage page = ReadBulletinPage("`08\xDA`0F\xC4`9E!\r\n");
  const std::string art = PageAnsiArt(page);
  const std::string expected = std::string("\x1b[1;1H") +
                               "\x1b[0;1;30;40m\xDA"       // dark grey: bold black
                               "\x1b[0;1;37;40m\xC4"       // white: bold light grey
                               "\x1b[0;1;5;33;44m!"       // yellow on blue, blinking
                               "\x1b[0;37;40m" +           // the cells nothing was written to
                               std::string(77, ' ') + "\x1b[0m";
  EXPECT_EQ(art, expected);
}

TEST(PageAnsiArt, RowsArePlacedSoThatEmptyOnesKeepTheirPlace) {
  const std::string art = PageAnsiArt(ReadBulletinPage("a\r\n\r\nb"));
  EXPECT_NE(art.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(art.find("\x1b[2;1H"), std::string::npos);
  EXPECT_NE(art.find("\x1b[3;1H"), std::string::npos);
  EXPECT_EQ(art.find("\x1b[4;1H"), std::string::npos);
  EXPECT_EQ(art.find('\n'), std::string::npos);
}

TEST(PageAnsiArt, BytesARendererActsUponAreDrawnAsLookAlikes) {
  BulletinPage page;
  page.Rows.resize(1);
  for (ScreenCell& cell : page.Rows[0]) cell = {' ', 0x07};
  const uint8_t shown[] = {0x09, 0x1A, 0x1B, 0x0D, 0x0A};
  for (size_t i = 0; i < std::size(shown); ++i) page.Rows[0][i].Character = shown[i];
  std::string art = PageAnsiArt(page);
  art = art.substr(art.find('m') + 1);  // after the first SGR
  EXPECT_EQ(art.substr(0, 3), "o\x10\x11");
  // Only the sequences the stream makes itself contain escape or line ends.
  for (char c : art.substr(0, 80)) EXPECT_TRUE(c != '\x1b' && c != '\x1a' && c != '\t');
}

TEST(PageAnsiArt, AnEmptyPageIsOneBlankRow) {
  EXPECT_EQ(PageAnsiArt(ReadBulletinPage("~SC\r\n")), "\x1b[1;1H\x1b[0;37;40m" + std::string(80, ' ') + "\x1b[0m");
}

}  // namespace
