/*
 * Checks the progress line and the area scan by what they leave behind. The first test draws the
 * same names in three ways and compares the screens. The others install a small board on disk, run
 * ScanAreas to its return or its ending status, and then look at the top table, row 5 of the
 * screen, the warnings or the pending failure. All of these are globals, so a test that scans or
 * draws more than once resets what it compares in between.
 */
#include "ranking/area_scan.h"

#include "bbsfiles/colour_codes.h"
#include "bbsfiles/exclusion_testing.h"
#include "platform/read_ahead.h"
#include "platform/read_ahead_testing.h"
#include "platform/warnings.h"
#include "ranking/description_lookup.h"

#include "support/board_fixture.h"
#include "support/run_end.h"
#include "support/screen_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ScanTest : public BoardFixture {
 protected:
  void Exclude(std::vector<std::string> names) {
    SetExclusionList(std::move(names));
  }

  // The status with which the scan ends the run, or -1 when it returns.
  static int ScanStatus() { return RunEndStatus(ScanAreas, -1); }

  // The filled entries in table order, each as name@area; areas count from 0, so "c1@2" is file c1
  // of the third area.
  static std::vector<std::string> Slots() {
    std::vector<std::string> names;
    for (const TopEntry& entry : TopTable)
      if (!IsEmptyEntry(entry)) names.push_back(std::string(FileName(entry.Record)) + "@" + std::to_string(entry.AreaIndex));
    return names;
  }
};

// The progress line drawn the plain way: 53 blanks, then the text, each
// character of the name on its own.
void DrawReadingLineInFull(std::string_view areaName) {
  MoveCursor(2, 5);
  // The blanks take the attribute in force on entry, before the foreground becomes 9; the
  // shortcuts in ShowReadingLine must end with the same cells.
  WriteText(std::string(53, ' '));
  MoveCursor(2, 5);
  SetForeground(9);
  WriteText("Reading... ");
  InterpretColourCodes(areaName, CurrentAttribute, [](void*, uint8_t c, uint8_t) { WriteChar(c); }, nullptr);
  SetForeground(9);
}

// Characters and attributes are compared together as raw bytes. The cursor counts too, since a
// line that was never drawn must still leave it where drawing would have. CurrentAttribute is no
// part of the model and is compared by the caller.
bool SameScreen(const ScreenModel& a, const ScreenModel& b) {
  return std::memcmp(a.Cells, b.Cells, sizeof a.Cells) == 0 && a.CursorColumn == b.CursorColumn &&
         a.CursorRow == b.CursorRow;
}

TEST(ReadingLine, LeavesTheScreenOfTheLineDrawnInFull) {
  // The sequences mix names that shrink, which leave old cells to blank, with names that change
  // the background for the next line's blanks, move the cursor themselves, or end in an unfinished
  // colour code. Forty letters start at column 13, after the 11 characters of "Reading... ", and
  // end at column 52, which leaves columns 53 and 54 to blank.
  const std::vector<std::vector<std::string>> sequences = {
      {"A long area name that fills forty chars", "Short", "", "Mid-length name"},
      {"|17Blue ground|07 and more text here", "x", "|20|14On red", "plain"},
      {"`1FBright on blue with a hex code", "`07", "|08dark|15white|03cyan"},
      {"Back\bspace", "Car\rriage", "Line\nfeed", "Bell\a!", "after them"},
      {std::string(40, 'W'), std::string(39, 'V'), "|05" + std::string(37, 'U')},
      {"|", "|1", "`", "`0", "tail|0"},
      {"A much longer name than the next one", "|17Blue", "An even longer name than the one before", "|20"},
      {"|17Blue", "Line\nfeed", "|20red", "|1", "x"},
  };
  for (const auto& names : sequences) {
    ScreenModel full;
    uint8_t fullAttribute;
    // In full; as the scan draws each; and with the lines held back as
    // while nobody watches the screen.
    for (int pass = 0; pass < 3; ++pass) {
      // Each pass starts from the same screen and attribute, or the comparison would show the pass
      // before it.
      InitConsoleModel();
      WriteText("row one of the banner");
      // A background other than the initial one makes a cell that was skipped, or blanked in the
      // wrong attribute, differ from the reference.
      SetBackground(3);
      HeldReadingLine held;
      for (const std::string& name : names) {
        if (pass == 0) DrawReadingLineInFull(name);
        if (pass == 1) ShowReadingLine(name);
        if (pass == 2) ShowReadingLineLater(held, name);
      }
      // Draws the last name of pass 2, which no later line has replaced; in the other passes
      // nothing is held and this does nothing.
      DrawHeldReadingLine(held);
      if (pass == 0) {
        // Pass 0 supplies the reference for passes 1 and 2, so it has to run first.
        full = Screen();
        fullAttribute = CurrentAttribute;
      } else {
        EXPECT_TRUE(SameScreen(Screen(), full)) << names.front() << ", pass " << pass;
        EXPECT_EQ(CurrentAttribute, fullAttribute) << names.front() << ", pass " << pass;
      }
    }
  }
}

TEST_F(ScanTest, AreasInFileOrderWithTheirNumbers) {
  Install(BoardOf({Area("First", "ONE", {File("a1", 5), File("a2", 3)}), Area("Empty", "TWO"),
                   Area("Third", "THREE", {File("c1", 7), File("c2", 5)})}));
  ASSERT_EQ(ScanStatus(), -1);
  // c1 leads with 7. a1 and c2 tie at 5, and the one scanned first stays ahead; a2 follows with 3.
  // The empty area still takes number 1, so the third area is 2.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"c1@2", "a1@0", "c2@2", "a2@0"}));
  EXPECT_EQ(ScreenRowText(5), " Reading... Third");
  EXPECT_GE(AreaTable.Descriptor, 0) << "FAREAS.DAT stays open for the lookup";
}

TEST_F(ScanTest, ExcludedAreaIsOpenedButNotOffered) {
  Install(BoardOf({Area("Utilities", "UTILS", {File("u", 1)}), Area("Games", "GAMES", {File("g", 100)})}));
  Exclude({"GAMES"});
  ASSERT_EQ(ScanStatus(), -1);
  EXPECT_EQ(Slots(), std::vector<std::string>{"u@0"});
  EXPECT_EQ(ScreenRowText(5), " Reading... Utilities") << "no progress line for the excluded area";
}

TEST_F(ScanTest, MissingListOfAnExcludedAreaEndsTheRun) {
  BoardArea games = Area("Games", "GAMES");
  games.WriteList = false;
  Install(BoardOf({games, Area("Utilities", "UTILS", {File("u", 1)})}));
  Exclude({"GAMES"});
  EXPECT_EQ(ScanStatus(), kFileNotFound);
  EXPECT_EQ(PendingFailure().Operation, IoOperation::OpenRecordFile);
  // The list is opened before a progress line is asked for, and the missing one belongs to the
  // first area, so row 5 is untouched.
  EXPECT_EQ(ScreenRowText(5), "");
}

TEST_F(ScanTest, ARunEndedByAMissingListShowsTheLastAreaRead) {
  BoardArea gone = Area("Gone", "GONE");
  gone.WriteList = false;
  Install(BoardOf({Area("First", "ONE", {File("a", 1)}), Area("Second", "TWO", {File("b", 2)}), gone}));
  EXPECT_EQ(ScanStatus(), kFileNotFound);
  // This line may still be held back when opening the third list fails; the cleanup in ScanAreas
  // draws it as the run ends.
  EXPECT_EQ(ScreenRowText(5), " Reading... Second");
}

// A NUL in AreaDirPath would cut the list's path to the file SECRET: the
// scan ends the run at that area, after the areas before it, and the work
// ahead of it is never handed that path.
TEST_F(ScanTest, AnAreaWhosePathIsRefusedEndsTheScanThereUnopened) {
  BoardArea refused = Area("Refused", "THIRD");
  // The length of 8 is given because a string made from the bare literal would stop at the NUL:
  // six letters, the NUL and a backslash.
  refused.AreaDirPath = std::string("SECRET\0\\", 8);
  refused.HostDirectory = "AREAS";
  refused.WriteList = refused.WriteDescriptions = false;
  Install(BoardOf({Area("First", "ONE", {File("a", 1)}), Area("Second", "TWO", {File("b", 2)}), refused}));
  const Bytes secret = EncodeFileRecord("SECRETWORD", 0, 0, 65000);
  // The file exists, so a path cut at the NUL would open instead of failing.
  WriteFileBytes(Directory.Path + "/SECRET", secret);
  SetReadAheadMode(ReadAheadMode::Always);
  const int status = ScanStatus();
  // The mode is global, so it is put back before the first check.
  SetReadAheadMode(ReadAheadMode::Auto);
  EXPECT_EQ(status, kPathNotFound);
  EXPECT_EQ(PendingFailure().Reason.rfind("AreaDirPath in FAREAS.DAT holds a NUL byte", 0), 0u) << PendingFailure().Reason;
  EXPECT_EQ(Slots(), (std::vector<std::string>{"b@1", "a@0"}));
  EXPECT_EQ(ScreenRowText(5), " Reading... Second");
  const ReadAheadCounts ahead = ReadAheadTotals();
  // Offers begin at the second area and cover only areas after it, so the refused area is the only
  // one that could be offered, and each count must stay 0.
  EXPECT_EQ(ahead.Fetched + ahead.Refused + ahead.Dropped, 0u) << "SECRET was offered to the read-ahead";
}

TEST_F(ScanTest, EmptyAndPartialLists) {
  BoardArea partial = Area("Partial", "SHORT");
  // Less than one record, so the list counts 0 whole records and is passed over like the empty
  // one.
  partial.ListTail = Bytes(92, 0x11);
  BoardArea tail = Area("Two and a bit", "TAIL", {File("t1", 4), File("t2", 6)});
  tail.ListTail = Bytes(50, 0x22);
  Install(BoardOf({Area("Nothing", "ZERO"), partial, tail}));
  ASSERT_EQ(ScanStatus(), -1);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"t2@2", "t1@2"}));
  EXPECT_EQ(ScreenRowText(5), " Reading... Two and a bit");
}

TEST_F(ScanTest, AtMostTwentyPartialListsAreNamedAndTheRestCounted) {
  const struct {
    int Partial;
    size_t Named;
    const char* More;  // the closing line, if any
  } cases[] = {
      {19, 19, nullptr},  // below the cap: each named
      {20, 20, nullptr},  // the cap itself: each named, no closing line
      {21, 20, "1 more file lists end in a partial record"},  // one past: counted in the closing line
      {23, 20, "3 more file lists end in a partial record"},  // several past: one closing line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Partial) + " partial lists");
    Board board;
    for (int i = 0; i < c.Partial; ++i) {
      BoardArea area = Area("Area " + std::to_string(i), "P" + std::to_string(i), {File("f", 1)});
      // Five bytes after the one whole record: the list is still scanned, and its leftover is
      // warned of.
      area.ListTail = Bytes(5, 0x11);
      board.Areas.push_back(area);
    }
    Install(board);
    // Warnings outlast a scan, so those of the case before must not be counted here.
    ClearWarnings();
    ASSERT_EQ(ScanStatus(), -1);
    size_t named = 0;
    std::vector<std::string> others;
    for (const std::string& warning : Warnings()) {
      if (warning.find("ends in a partial record: the 5 bytes") != std::string::npos)
        ++named;
      else
        others.push_back(warning);
    }
    EXPECT_EQ(named, c.Named);
    // With 21 partial lists, 20 are named and 21 - 20 = 1 goes into the closing line; a warning of
    // another kind would also land in others and fail here.
    EXPECT_EQ(others, c.More ? std::vector<std::string>{c.More} : std::vector<std::string>{});
    ClearWarnings();
  }
}

TEST_F(ScanTest, NoProgressLineWithoutAScannedArea) {
  BoardArea partial = Area("Partial", "SHORT");
  partial.ListTail = Bytes(92, 0);
  Install(BoardOf({Area("Nothing", "ZERO"), partial}));
  ASSERT_EQ(ScanStatus(), -1);
  // A progress line is asked for only when a list holds a whole record, and neither of these does.
  EXPECT_EQ(ScreenRowText(5), "");
  EXPECT_TRUE(Slots().empty());
}

TEST_F(ScanTest, PartialAreaRecordAtTheEndIsNotRead) {
  Board board;
  for (std::string name : {"A1", "A2", "A3", "A4"}) board.Areas.push_back(Area(name, name, {File("f" + name, 1)}));
  board.AreaTableTail = Bytes(100, 0x33);
  Install(board);
  ASSERT_EQ(ScanStatus(), -1);
  // All four counts are equal, and an equal newcomer goes right behind the first holder of that
  // count: A1, then A1 A2, then A1 A3 A2, then A1 A4 A3 A2. The 100 tail bytes add no fifth area.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"fA1@0", "fA4@3", "fA3@2", "fA2@1"}));
}

TEST_F(ScanTest, ShortNameAfterALongOneLeavesNothingBehind) {
  Install(BoardOf({Area("A long area name that fills forty chars", "LONG", {File("l", 1)}),
                   Area("Short", "SHORT", {File("s", 1)})}));
  ASSERT_EQ(ScanStatus(), -1);
  EXPECT_EQ(ScreenRowText(5), " Reading... Short");
}

TEST_F(ScanTest, ColoursOfTheProgressLine) {
  // The name switches to yellow on blue, blinking.
  Install(BoardOf({Area("`9Ecol", "ONE", {File("a", 1)})}));
  ASSERT_EQ(ScanStatus(), -1);
  // Cells are indexed from 0, so row[1] is column 2 and the name begins at row[12]. The pointer is
  // used again after InitConsoleModel, which relies on the model staying in place.
  const ScreenCell* row = Screen().Cells[4];
  EXPECT_EQ(row[1].Attribute, 0x09) << "\"Reading... \" in light blue";
  EXPECT_EQ(row[12].Character, 'c');
  EXPECT_EQ(row[12].Attribute, 0x9E) << "the name in its own colours";
  EXPECT_EQ(CurrentAttribute, 0x19) << "foreground 9, background kept, blink cleared";

  // A plain name after it: the row is blanked in the attribute in force.
  CloseQuietly(AreaTable);
  InitConsoleModel();
  // Set after the reset to what the first scan left, so that the blanks and the text both come out
  // as 0x19 while cells outside the line keep 0x07.
  CurrentAttribute = 0x19;
  Install(BoardOf({Area("plain", "TWO", {File("b", 1)})}));
  ASSERT_EQ(ScanStatus(), -1);
  EXPECT_EQ(row[53].Attribute, 0x19) << "column 54 is blanked";
  EXPECT_EQ(row[54].Attribute, 0x07) << "column 55 is not";
  EXPECT_EQ(row[12].Attribute, 0x19);
}

TEST_F(ScanTest, BoardsBeyond32768AreasAndRecords) {
  // 33,000 areas share one empty list; the last area's list has 40,000 files.
  constexpr int kEmptyAreas = 33000;
  // Both counts pass 32,767, so an area or record number held in 16 signed bits would go wrong.
  constexpr int kFiles = 40000;
  BoardArea big = Area("Big", "BIG");
  for (int i = 0; i < kFiles; ++i)
    big.Files.push_back(File("F" + std::to_string(i), static_cast<uint16_t>(i % 1000), "d" + std::to_string(i)));
  // Record 35000 would otherwise count 0; 5000 puts it above the others, which reach 999 at most.
  big.Files[35000].Downloads = 5000;
  Board board = BoardOf({Area("Empty", "EMPTY"), big});
  RootPathsAt(board, Directory.Path);
  Install(board);
  const std::string& areaDir = *board.Areas[0].AreaDirPath;
  Bytes table;
  const Bytes empty = EncodeFileAreaRecord("Empty", "EMPTY", areaDir);
  for (int i = 0; i < kEmptyAreas; ++i) table.insert(table.end(), empty.begin(), empty.end());
  const Bytes last = EncodeFileAreaRecord("Big", "BIG", areaDir);
  table.insert(table.end(), last.begin(), last.end());
  // Written after Install, so that it replaces the two-area table: 33,000 copies of one record,
  // then Big as number 33000.
  WriteFileBytes(Config.DataPath + "FAREAS.DAT", table);

  ASSERT_EQ(ScanStatus(), -1);
  EXPECT_EQ(FileName(TopTable[0].Record), "F35000");
  EXPECT_EQ(TopTable[0].AreaIndex, kEmptyAreas);
  // Forty files share the count 999, from F999 to F39999; the first one scanned keeps its place
  // ahead of the rest.
  EXPECT_EQ(FileName(TopTable[1].Record), "F999");
  // Needs the AreaTable that the scan left open.
  ReadDescriptions();
  EXPECT_EQ(TopTable[0].Description, "d35000");
  EXPECT_EQ(TopTable[1].Description, "d999");
}

}  // namespace
