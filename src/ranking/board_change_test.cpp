// A board whose directories are swapped between the scan and the
// description lookup.
#include "ranking/board_change.h"

#include "platform/warnings.h"
#include "ranking/description_lookup.h"
#include "support/board_fixture.h"
#include "support/run_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Two areas below FILES, each in its own directory.
Board BoardWith(const std::string& prefix) {
  // Downloads of 900, 70 and 5 put Main's TOP in slot 1, Games' GAME in slot 2 and Main's LOW in
  // slot 3, so the lookup meets Main first.
  BoardArea main = Area("Main", "MAIN", {File(prefix + "TOP.ZIP", 900, prefix + " top"), File(prefix + "LOW.ZIP", 5, prefix + " low")});
  main.AreaDirPath = "FILES\\MAIN\\";
  BoardArea games = Area("Games", "GAMES", {File(prefix + "GAME.ZIP", 70, prefix + " game")});
  games.AreaDirPath = "FILES\\GAMES\\";
  return BoardOf({main, games});
}

// Renames over what is at `to` on every host.
void Rename(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  ASSERT_FALSE(error) << from << ": " << error.message();
}

class BoardChangeTest : public BoardFixture {};

TEST_F(BoardChangeTest, ListsAndDescriptionsComeFromOneBoard) {
  using Change = std::function<void(const std::string& board, const std::string& other)>;
  struct Case {
    const char* What;
    Change Between;  // done between the scan and the lookup
    bool Ends;       // the lookup ends the run
  };
  const Case cases[] = {
      {"FILES, the directory held during the scan, swapped for another board's",
       [](const std::string& board, const std::string& other) {
         // The old directory has to go first, as a rename onto a directory that still holds files
         // fails.
         Rename(board + "/FILES", board + "/FILES.OLD");
         Rename(other + "/FILES", board + "/FILES");
       },
       true},
      {"the top area's own directory swapped",
       [](const std::string& board, const std::string& other) {
         Rename(board + "/FILES/MAIN", board + "/MAIN.OLD");
         Rename(other + "/FILES/MAIN", board + "/FILES/MAIN");
       },
       true},
      {"the list replaced by a new file of the same bytes",
       [](const std::string& board, const std::string&) {
         const std::string list = board + "/FILES/MAIN/MAIN.FA";
         // The copy is written while the original still exists, so the two cannot share a file
         // identity. Since the bytes are equal, only that identity tells them apart.
         WriteWholeFile(list + ".NEW", ReadWholeFile(list));
         Rename(list + ".NEW", list);
       },
       true},
      {"FILES renamed away and back: the same directory",
       [](const std::string& board, const std::string&) {
         // Renaming keeps a directory's identity and its contents, so the path leads to the same
         // list again and the lookup must go on.
         Rename(board + "/FILES", board + "/FILES.OLD");
         Rename(board + "/FILES.OLD", board + "/FILES");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory board, other;
    // Both boards have the same directories and list names, so after a swap the paths still open
    // and only the prefix shows which board was read.
    Board second = BoardWith("NEW");
    RootPathsAt(second, other.Path);
    WriteBoard(second, other.Path);
    Install(BoardWith("OLD"), board.Path);
    // The table, the warnings and the pending failure outlive a case, so what one case leaves
    // would spoil the checks of the next.
    ClearTopTable();
    ClearWarnings();
    ClearPendingFailure();
    const int status = RunEndStatus(
        [&] {
          ScanAreas();
          c.Between(board.Path, other.Path);
          ReadDescriptions();
        },
        -1);
    // ReadDescriptions closes AreaTable after its last slot, a point that a run ended within a
    // lookup does not reach.
    CloseQuietly(AreaTable);
    EXPECT_EQ(FileName(TopTable[0].Record), "OLDTOP.ZIP");
    if (c.Ends) {
      EXPECT_EQ(status, kDiskReadError);
      const std::string& list = PendingFailure().StoredPath;  // the top area's list
      // The last eight characters must be a separator of either kind and the seven of MAIN.FA.
      EXPECT_TRUE(list.size() > 8 && list.substr(list.size() - 8, 1).find_first_of("/\\") == 0 &&
                  list.substr(list.size() - 7) == "MAIN.FA")
          << list;
      EXPECT_NE(PendingFailure().Reason.find("the board changed during the run"), std::string::npos)
          << PendingFailure().Reason;
      // The other board's entry names NEWTOP.ZIP, which would give a warning if it were compared.
      // The message is built only when the check fails, so front() is not called on an empty list.
      EXPECT_TRUE(Warnings().empty()) << "no description is looked up in the other board: " << Warnings().front();
    } else {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(TopTable[0].Description, "OLD top");
      EXPECT_EQ(TopTable[1].Description, "OLD game");
    }
  }
}

}  // namespace
