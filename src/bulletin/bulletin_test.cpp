#include "bulletin/bulletin.h"

#include "bbsfiles/board_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(FitToWidth, CutsFillsOrKeepsCountingColourCodesAsCharacters) {
  struct Case {
    std::string Text;
    size_t Width;
    std::string Fitted;
  };
  const Case cases[] = {
      {"abc", 5, "abc  "},                                               // filled on the right
      {"abcdef", 3, "abc"},                                              // cut from the right
      {"abcdef", 6, "abcdef"},                                           // exact width
      {"", 1, " "},                                                      // empty text
      {"|15Top|07", 6, "|15Top"},                                        // codes cut like text
      {"`0Fab", 6, "`0Fab "},                                            // codes take their place
      {"|07File Description", 48, "|07File Description" + std::string(29, ' ')},  // the title
  };
  for (const Case& c : cases) EXPECT_EQ(FitToWidth(c.Text, c.Width), c.Fitted) << c.Text << " to " << c.Width;
}

TEST(TableTitleRow, IsWrittenByteForByte) {
  EXPECT_EQ(TableTitleRow(),
            "|08\xDA[ |07#|08]\xC4[|07FileName    |08]\xC4[|07#/D/L's|08]\xC4\xC4[|07|07File Description" +
                std::string(29, ' ') + "|08]");
}

TopEntry Entry(std::string_view fileName, uint16_t downloads, std::string description) {
  TopEntry entry;
  entry.Record = DecodeFileRecord(EncodeFileRecord(fileName, 0, 0, downloads));
  entry.Description = std::move(description);
  return entry;
}

const std::string k44 = "Forty-four characters of description text...";
const std::string k45 = k44 + "!";

TEST(TableRow, IsWrittenByteForByte) {
  ASSERT_EQ(k44.size(), 44u);
  struct Case {
    int Number;
    TopEntry Slot;
    std::string Row;
  };
  const Case cases[] = {
      // a 12-character name and a description one short of the column
      {1, Entry("MOONBASE.ZIP", 1234, k44),
       "\xC3[|07 1|08]\xC4[|15MOONBASE.ZIP|08]\xC4[|15   1234|08]\xC4\xC4[|15" + k44 + " |08]"},
      // an empty slot: empty brackets, six blanks and 0, 45 blanks
      {2, TopEntry{},
       "\xC3[|07 2|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + std::string(45, ' ') + "|08]"},
      // a short name keeps its own length; count 7
      {3, Entry("A.TXT", 7, "Short"),
       "\xC3[|07 3|08]\xC4[|15A.TXT|08]\xC4[|15      7|08]\xC4\xC4[|15Short" + std::string(40, ' ') + "|08]"},
      // the largest count, read as unsigned; a description that fills the column
      {9, Entry("BIGGEST.DOC", 65535, k45),
       "\xC3[|07 9|08]\xC4[|15BIGGEST.DOC|08]\xC4[|15  65535|08]\xC4\xC4[|15" + k45 + "|08]"},
      // row 10 closes the table and shows two digits
      {10, Entry("LAST.TXT", 0, ""),
       "\xC0[|0710|08]\xC4[|15LAST.TXT|08]\xC4[|15      0|08]\xC4\xC4[|15" + std::string(45, ' ') + "|08]"},
      // colour codes in a name or description are written as they are
      {4, Entry("|04RED.ZIP", 40000, "`0Fbright"),
       "\xC3[|07 4|08]\xC4[|15|04RED.ZIP|08]\xC4[|15  40000|08]\xC4\xC4[|15`0Fbright" + std::string(36, ' ') +
           "|08]"},
      // control bytes of the board become blanks, one for one; bytes from
      // 0x80 up are the board's glyphs and stay
      {5, Entry("A\x1B[2J.ZIP", 5, std::string("x\x1A\r\n~SC\x7F\x00\x07\xB0", 11)),
       "\xC3[|07 5|08]\xC4[|15A [2J.ZIP|08]\xC4[|15      5|08]\xC4\xC4[|15x   ~SC   \xB0" + std::string(34, ' ') +
           "|08]"},
  };
  for (const Case& c : cases) EXPECT_EQ(TableRow(c.Number, c.Slot), c.Row) << "row " << c.Number;
}

TEST(ConsoleName, TakesEightCharactersAndUpperCasesOnlyAToZ) {
  struct Case {
    std::string RootName;
    std::string Shown;
  };
  const Case cases[] = {
      {"topdl", "TOPDL"},                // lower case
      {"longbulletin", "LONGBULL"},      // twelve characters
      {"My-\x84_x", "MY-\x84_X"},        // other characters unchanged
      {"", ""},                          // nothing typed
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleName(c.RootName), c.Shown);
}

}  // namespace
