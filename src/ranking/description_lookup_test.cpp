/*
 * Runs ReadDescriptions on small boards written to disk and checks the texts and warnings it
 * leaves. A test describes areas and files, has Install write them, fills the global TopTable with
 * ScanAreas and then looks up. The scan has to come first, because the lookup takes its slots from
 * TopTable and reads AreaTable without opening it. TopTable and the warnings outlive a single
 * board, so they are cleared where an earlier board would show through.
 */
#include "ranking/description_lookup.h"

#include "platform/warnings.h"
#include "support/board_fixture.h"

#include "support/run_end.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

class LookupTest : public BoardFixture {
 protected:
  // Scans a board of one area, "filler" (1 download) listed first and the
  // file under test (100 downloads, so slot 1) behind it, then looks up.
  // Returns the run's status, -1 when the lookup returns.
  int Lookup(const BoardFile& file, std::optional<Bytes> descriptionBytes = std::nullopt) {
    // The filler's entry takes 13 + 11 = 24 bytes of the .FAD, so the file under test starts at
    // byte 24 and its offset matters.
    BoardArea area = Area("Main", "MAIN", {File("filler", 1, "filler text"), file});
    area.DescriptionBytes = std::move(descriptionBytes);
    Install(BoardOf({area}));
    ClearTopTable();
    return RunEndStatus(
        [] {
          ScanAreas();
          ReadDescriptions();
        },
        -1);
  }
};

// The length is the one stored in the record; a case can make it ask for fewer or more bytes than
// the text has.
BoardFile Target(std::string text, std::optional<uint16_t> length = std::nullopt) {
  BoardFile file = File("FILE.ZIP", 100, std::move(text));
  file.DescriptionLength = length;
  return file;
}

// LookUpDescription reads the stored length or 45 bytes, whichever is less, then cuts at the first
// CR: in the first case it reads 8 bytes, finds the CR at index 3 and keeps "abc".
TEST_F(LookupTest, FirstLineOfTheDescription) {
  struct Case {
    const char* What;
    std::string Text;
    std::optional<uint16_t> Length;  // default: the text's size
    std::string Description;
  };
  const std::string long300(300, 'x');
  const Case cases[] = {
      {"CR LF ends the line", "abc\r\ndef", 8, "abc"},
      {"a lone LF is kept", "abc\ndef", 7, "abc\ndef"},
      {"text starting with CR", "\rabc", std::nullopt, ""},
      {"length 0", "abc", 0, ""},
      {"length 300: 45 characters", long300, 300, std::string(45, 'x')},
      {"exactly 45", std::string(45, 'y') + "z", 46, std::string(45, 'y')},
      {"the length counts, not the text", "abcdefgh", 5, "abcde"},
      {"the file ends 10 bytes after the name", "0123456789", 30, "0123456789"},
      {"tabs, zero bytes and codes copied", "a\tb\0c|07`1F\x1A\n"s, std::nullopt, "a\tb\0c|07`1F\x1A\n"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(Lookup(Target(c.Text, c.Length)), -1);
    EXPECT_EQ(FileName(TopTable[0].Record), "FILE.ZIP");
    EXPECT_EQ(TopTable[0].Description, c.Description);
    EXPECT_EQ(TopTable[1].Description, "filler text");
    EXPECT_EQ(TopTable[2].Description, "");
  }
  EXPECT_LT(AreaTable.Descriptor, 0) << "FAREAS.DAT is closed after slot 10";
}

TEST_F(LookupTest, NameCheck) {
  struct Case {
    const char* What;
    std::string FileName;
    std::string EntryName;
    std::vector<BytePatch> RecordPatches;  // on the .FA record
    std::vector<BytePatch> EntryPatches;   // on the .FAD entry
    bool Matches;
  };
  // Byte 0 holds the name's length, so a 7-character name ends at byte 7 and the patched bytes 10
  // and 11 do not count. An entry has room for 12 characters; a length of 13 fails the match even
  // when both sides hold it.
  const Case cases[] = {
      {"same name", "FILE.ZIP", "FILE.ZIP", {}, {}, true},
      {"letter case differs", "file.zip", "FILE.ZIP", {}, {}, false},
      {"leftovers behind a 7-character name differ", "FILE.ZI", "FILE.ZI", {{10, 'Q'}}, {{11, 'R'}}, true},
      {"one character longer", "FILE.ZIP", "FILE.ZIPS", {}, {}, false},
      {"both length bytes 13", "ABCDEFGHIJKL", "ABCDEFGHIJKL", {{0, 13}}, {{0, 13}}, false},
      {"entry length byte 13", "ABCDEFGHIJKL", "ABCDEFGHIJKL", {}, {{0, 13}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    BoardFile file = File(c.FileName, 100, "the text");
    file.EntryName = c.EntryName;
    file.Patches = c.RecordPatches;
    file.EntryPatches = c.EntryPatches;
    ASSERT_EQ(Lookup(file), -1);
    EXPECT_EQ(TopTable[0].Description, c.Matches ? "the text" : "");
  }
}

TEST_F(LookupTest, AMissingFileOrAnotherNameIsToldAndLeavesTheDescriptionEmpty) {
  BoardArea area = Area("Main", "MAIN", {File("A.ZIP", 2, "first"), File("B.ZIP", 1, "second")});
  // A.ZIP's entry is 13 + 5 = 18 bytes long, which puts this one at byte 18, the number in the
  // warning.
  area.Files[1].EntryName = "b.zip";
  {
    SCOPED_TRACE("another name");
    ClearWarnings();
    Install(BoardOf({area}));
    ScanAreas();
    ReadDescriptions();
    EXPECT_EQ(TopTable[0].Description, "first");
    EXPECT_EQ(TopTable[1].Description, "");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "no description for \"B.ZIP\": the entry at byte 18 of \"" + Directory.Path +
                                 "/AREAS/MAIN.FAD\" names \"b.zip\"");
  }
  {
    SCOPED_TRACE("missing .FAD");
    ClearWarnings();
    area.WriteDescriptions = false;
    // The first block's .FAD still lies in the fixture's directory, so the board without one needs
    // a new place.
    TemporaryDirectory fresh;
    Install(BoardOf({area}), fresh.Path);
    ClearTopTable();
    ScanAreas();
    ReadDescriptions();
    EXPECT_EQ(TopTable[0].Description, "");
    EXPECT_EQ(TopTable[1].Description, "");
    EXPECT_EQ(PendingFailure().Code, 0);
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_EQ(Warnings()[0], "no description for \"A.ZIP\": \"" + fresh.Path + "/AREAS/MAIN.FAD\" is missing");
  }
  ClearWarnings();
}

TEST_F(LookupTest, Failures) {
  struct Case {
    const char* What;
    int32_t Offset;
  };
  // The .FAD holds the filler's entry (13 + 11 bytes) and then the target's.
  const Case cases[] = {
      {"12 bytes left at the offset", 24 + 13 + 3 - 12},
      {"offset at the end", 24 + 13 + 3},
      {"offset beyond the end", 100000},
      {"negative offset", -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    BoardFile file = Target("abc");
    // Changes the record's offset alone; the .FAD stays 24 + 13 + 3 = 40 bytes long. Offset 28
    // leaves 12 bytes, one short of the name block of 13, and a negative offset is turned into the
    // end of the file.
    file.DescriptionOffset = c.Offset;
    EXPECT_EQ(Lookup(file), kDiskReadError);
  }
}

TEST_F(LookupTest, EmptySlotsReadNoFile) {
  // The first area has no files and no .FAD at all; the files are elsewhere.
  BoardArea first = Area("New", "NEW");
  // An empty slot's AreaIndex is 0, this first area, so a lookup for one would go to a .FAD that
  // does not exist.
  first.WriteDescriptions = false;
  Install(BoardOf({first, Area("Files", "FILES", {File("a", 3, "A"), File("b", 2, "B"), File("c", 1, "C")})}));
  ScanAreas();
  ReadDescriptions();
  EXPECT_EQ(TopTable[0].Description, "A");
  EXPECT_EQ(TopTable[2].Description, "C");
  EXPECT_EQ(TopTable[3].Description, "");
  EXPECT_TRUE(IsEmptyEntry(TopTable[9]));
}

}  // namespace
