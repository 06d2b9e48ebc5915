// Whole runs on fixture boards: how the area scan and the description lookup
// end a run, and boards too small to fill the table.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(RankingRunTest, FailuresEndTheRunWithTheirCode) {
  struct Case {
    const char* What;
    // The cases can stand in a plain table because a lambda that captures nothing converts to this
    // function pointer.
    void (*Damage)(Board&);
    int Status;
  };
  const Case cases[] = {
      {"missing FAREAS.DAT", [](Board& b) { b.WriteAreaTable = false; }, 2},
      {"missing list", [](Board& b) { b.Areas[1].WriteList = false; }, 2},
      {"missing list directory",
       [](Board& b) {
         b.Areas[1].AreaDirPath = "NOWHERE\\";
         b.Areas[1].HostDirectory = "ELSEWHERE";
       },
       3},
      {"missing .FAD of a winner", [](Board& b) { b.Areas[1].WriteDescriptions = false; }, 2},
      {"12 bytes at a winner's offset", [](Board& b) { b.Areas[1].DescriptionBytes = Bytes(12, 0); }, 100},
      {"offset beyond the .FAD", [](Board& b) { b.Areas[1].Files[0].DescriptionOffset = 1 << 20; }, 100},
      {"sound board", [](Board&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory directory;
    Board board = BoardOf({Area("One", "ONE", {File("A.ZIP", 3, "a")}), Area("Two", "TWO", {File("B.ZIP", 5, "b")})});
    // The damage changes the board in memory, so it has to come before WriteBoard puts the files
    // on disk.
    c.Damage(board);
    WriteBoard(board, directory.Path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL"}, directory.Path));
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    // The comparison works both ways: a run with status 0 must print "Writing ", and one with
    // another status must not.
    EXPECT_EQ(result.Out.find("Writing ") != std::string::npos, c.Status == 0) << "no bulletin after a failure";
  }
}

TEST(RankingRunTest, SmallBoardsGetTheirBulletin) {
  struct Case {
    const char* What;
    Board Shape;
  };
  // Both "New uploads" areas list no files and stand before the full area, so the scan meets an
  // empty or absent .FAD ahead of any file.
  BoardArea fresh = Area("New uploads", "NEW");
  fresh.DescriptionBytes = Bytes{};  // an empty .FAD
  BoardArea missing = Area("New uploads", "NEW");
  missing.WriteDescriptions = false;
  const BoardArea files = Area("Files", "FILES", {File("A.ZIP", 3, "aaa"), File("B.ZIP", 2, "bbb"), File("C.ZIP", 1, "ccc")});
  const Case cases[] = {
      {"three files, empty first .FAD", BoardOf({fresh, files})},
      {"three files, no first .FAD", BoardOf({missing, files})},
      {"no areas at all", BoardOf({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory directory;
    WriteBoard(c.Shape, directory.Path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL"}, directory.Path));
    // ASSERT leaves the test at the first failed run, since the checks below need the bulletin of
    // a run that succeeded.
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const std::string bulletin = ReadWholeFile(directory.Path + "/TEXT/TOPDL.ANS");
    const bool hasFiles = !c.Shape.Areas.empty();
    EXPECT_EQ(Occurrences(bulletin, "[|15A.ZIP|08]"), hasFiles ? 1u : 0u) << "no file stands twice";
    EXPECT_EQ(Occurrences(bulletin, "[|15aaa "), hasFiles ? 1u : 0u);
    // The table has ten slots: three files leave 10 - 3 = 7 of them empty, and a board without
    // areas leaves all 10.
    EXPECT_EQ(Occurrences(bulletin, "[|15|08]"), hasFiles ? 7u : 10u) << "empty slots";
  }
}

}  // namespace
