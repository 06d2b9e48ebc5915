// Whole runs on fixture boards: reading the configuration, the paths built
// from the stored fields, and the exclusion list.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A normal run in the board's directory.
ProcessResult RunKavro(const std::string& directory,
                       std::vector<std::pair<std::string, std::string>> environment = {}) {
  ProcessRun run("kavro", {"TOPDL"}, directory);
  run.Environment = std::move(environment);
  return RunProcess(run);
}

// Each test gets its own object and so its own directory; tests that go through several cases make
// a fresh one per case, so no file of one case is left for the next.
class BoardRunTest : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;
};

Board OneAreaBoard() { return BoardOf({Area("Utilities", "UTILS", {File("UTIL.ZIP", 5, "A tool")})}); }

TEST_F(BoardRunTest, ConfigurationFile) {
  struct Case {
    const char* What;
    bool Write;
    int ExtraBytes;  // added to (or taken from) the 8612 bytes of the record
    int Status;
  };
  const Case cases[] = {
      {"missing", false, 0, 2},
      {"one byte short", true, -1, 100},
      {"longer", true, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory fresh;
    Board board = OneAreaBoard();
    board.WriteConfig = c.Write;
    Bytes config = EncodeConfigRecord(board.DataPath, board.TextPath);
    // The sum is made in int so that -1 takes a byte off: 8612 becomes 8611, or 8662 with 50 more
    // bytes of 0x5A.
    config.resize(static_cast<size_t>(static_cast<int>(config.size()) + c.ExtraBytes), 0x5A);
    board.ConfigBytes = config;
    WriteBoard(board, fresh.Path);
    const ProcessResult result = RunKavro(fresh.Path);
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Kavro Top Download Listings"), std::string::npos) << "the banner comes first";
    // Compares two truths, so the text must be there in a good run and must be missing in a failed
    // one.
    EXPECT_EQ(result.Out.find("Reading... ") != std::string::npos, c.Status == 0);
  }
}

TEST_F(BoardRunTest, DataPathWithoutItsSeparatorIsNotMended) {
  Board board = OneAreaBoard();
  // The run joins the stored path to the file name as it stands, so the missing separator changes
  // which file is opened.
  board.DataPath = "DATA";
  WriteBoard(board, Directory.Path);
  const ProcessResult result = RunKavro(Directory.Path);
  EXPECT_EQ(result.Status, 2) << result.Out;  // DATAFAREAS.DAT does not exist
  EXPECT_NE(result.Out.find("Runtime error 002"), std::string::npos) << result.Out;
}

TEST_F(BoardRunTest, DosPathsThroughAMappedDriveInAnotherCase) {
  Board board = OneAreaBoard();
  board.DataPath = "c:\\bbs\\Data\\";
  // The files lie under upper-case directories while some of the stored paths mix their cases, so
  // the run has to find them without regard to case.
  board.AreaTableHostDirectory = DriveDirectory('C') + "/BBS/DATA";
  board.TextPath = "C:\\BBS\\TEXT\\";
  board.Areas[0].AreaDirPath = "C:\\Bbs\\Files\\";
  board.Areas[0].AreaFileName = "utils";
  board.Areas[0].HostDirectory = DriveDirectory('C') + "/BBS/FILES";
  const std::string files = Directory.Path + "/" + DriveDirectory('C') + "/BBS/FILES/";
  WriteBoard(board, Directory.Path);
  // Done after WriteBoard, which names the files after AreaFileName; now neither file is spelled
  // utils, and the two differ from each other, so each must be found by itself.
  std::filesystem::rename(files + "utils.FA", files + "UTILS.FA");
  std::filesystem::rename(files + "utils.FAD", files + "Utils.fad");

  const ProcessResult result = RunKavro(Directory.Path, {DriveMapping('C', Directory.Path)});
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("Reading... Utilities"), std::string::npos) << result.Out;
  const std::string bulletin = ReadWholeFile(Directory.Path + "/" + DriveDirectory('C') + "/BBS/TEXT/TOPDL.ANS");
  EXPECT_NE(bulletin.find("A tool"), std::string::npos) << "the description file was found";
}

TEST_F(BoardRunTest, ExclusionList) {
  struct Case {
    const char* What;
    std::string Exclusions;
    bool GamesListed;  // the games area's list exists
    int Status;
    bool GamesShown;
  };
  // The last case shows that an exclusion does not spare the run from needing the area's list:
  // without it the run ends with status 2.
  const Case cases[] = {
      {"no list", "", true, 0, true},
      {"games excluded", "UTILS \r\nGAMES\r\n", true, 0, false},
      {"other case does not exclude", "games\r\n", true, 0, true},
      {"an excluded area's list must exist", "GAMES", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory fresh;
    Board board = BoardOf({Area("Utilities", "UTILS", {File("UTIL.ZIP", 5)}), Area("Games", "GAMES", {File("DOOM.ZIP", 9)}),
                           Area("Last area", "LAST", {File("LAST.ZIP", 1)})});
    // Areas[1] is the games area, second of three, so there is still an area to read after it.
    board.Areas[1].WriteList = c.GamesListed;
    if (!c.Exclusions.empty()) board.ExclusionBytes = BytesOf(c.Exclusions);
    WriteBoard(board, fresh.Path);
    const ProcessResult result = RunKavro(fresh.Path);
    EXPECT_EQ(result.Status, c.Status) << result.Out;
    const std::string bulletin = c.Status == 0 ? ReadWholeFile(fresh.Path + "/TEXT/TOPDL.ANS") : "";
    EXPECT_EQ(bulletin.find("DOOM.ZIP") != std::string::npos, c.GamesShown);
  }
}

}  // namespace
