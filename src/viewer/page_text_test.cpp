/*
 * Checks the text made from pages, both filled cell by cell and read from bulletin bytes, with
 * colour and without. For the control byte check the writer's own colour sequences are taken out
 * first, since their escape bytes are meant to be there. The other tests compare whole outputs, so
 * a sequence too many or a blank too few fails them.
 */
#include "viewer/page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte value once, each in its own attribute, 80 to a row.
BulletinPage EveryByte() {
  BulletinPage page;
  page.Rows.resize(256 / kScreenColumns + 1);
  for (int i = 0; i < 256; ++i)
    page.Rows[i / kScreenColumns][i % kScreenColumns] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  return page;
}

// The text without the SGR sequences (CSI ... m) that the writer adds.
std::string WithoutSgr(const std::string& text) {
  std::string left;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\x1b[") == 0) {
      // Leaves i on the m, which the loop's ++i then steps over.
      i = text.find('m', i);
      continue;
    }
    left += text[i];
  }
  return left;
}

TEST(PageTerminalText, NoByteOfThePageReachesTheTerminalAsAControl) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "plain");
    const std::string text = PageTerminalText(EveryByte(), colour);
    if (!colour) {
      EXPECT_EQ(text.find('\x1b'), std::string::npos);
    }
    // Unsigned, because a UTF-8 byte such as 0xE2 could be negative as a char and pass for one
    // below 0x20.
    for (unsigned char c : WithoutSgr(text)) EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F) << int(c);
    EXPECT_NE(text.find("\u2554"), std::string::npos);  // 0xC9 as its glyph
    EXPECT_NE(text.find("\u2190"), std::string::npos);  // 0x1B as its glyph
  }
}

TEST(PageTerminalText, ColourChangesOnlyWhereTheAttributeDoes) {
  const BulletinPage page = ReadBulletinPage("|08[|15AB|08]\r\n|07plain");
  EXPECT_EQ(PageTerminalText(page, true),
            "\x1b[0;90;40m[\x1b[0;97;40mAB\x1b[0;90;40m]\x1b[0m\n"
            "\x1b[0;37;40mplain\x1b[0m\n");
  EXPECT_EQ(PageTerminalText(page, false), "[AB]\nplain\n");
}

TEST(PageTerminalText, TrailingBlanksGoUnlessTheyShowABackground) {
  // The blue of |17 carries on to c, but the empty row before it has only unwritten cells, which
  // are black, and so shows nothing in either form.
  const BulletinPage page = ReadBulletinPage("a   \r\n|17b  \r\n\r\nc");
  EXPECT_EQ(PageTerminalText(page, false), "a\nb\n\nc\n");
  EXPECT_EQ(PageTerminalText(page, true),
            "\x1b[0;37;40ma\x1b[0m\n"
            "\x1b[0;37;44mb  \x1b[0m\n"
            "\n"
            "\x1b[0;37;44mc\x1b[0m\n");
}

}  // namespace
