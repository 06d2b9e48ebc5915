// The bulletin seen from the DOS side: kavro writes it on a board whose
// drive C: is a Linux directory, then DOSBox, with that directory mounted as
// its drive C:, lists the text directory and types the bulletins, as a BBS
// running under DOSBox would find and read them.
#include "bbsfiles/board_writer.h"
#include "support/dosbox.h"
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

Board DosBoard() {
  Board board = BoardOf({
      Area("General Files", "GENERAL",
           {File("MOONBASE.ZIP", 300, "Moon base door game"), File("OFFLINE.ZIP", 40000, "Offline mail reader")}),
  });
  board.DataPath = "C:\\BBS\\DATA\\";
  board.TextPath = "C:\\BBS\\TEXT\\";
  board.Areas[0].AreaDirPath = "C:\\BBS\\FILES\\";
  return board;
}

TEST(DosboxView, DosFindsTheBulletinUnderItsNameAndReadsItByteForByte) {
  const std::string dosbox = FindDosbox();
  if (dosbox.empty()) SKIP_FOR_MISSING_TOOL("dosbox", "dosbox");

  TemporaryDirectory directory;
  WriteBoard(DosBoard(), directory.Path);
  const auto drive = DriveMapping('C', directory.Path);
  // An 8.3 name, and one that DOS can only show mangled.
  for (const char* rootName : {"TOPDL", "TOPDOWNLOADS"}) {
    ProcessRun run("kavro", {rootName}, directory.Path);
    run.Environment = {drive};
    const ProcessResult result = RunProcess(run);
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  }
  const std::string text = drive.second + "/BBS/TEXT/";
  ASSERT_TRUE(std::filesystem::exists(text + "TOPDOWNLOADS.ANS"));

  // The DOS session: drive C: is the board's drive, every command's output
  // goes to a file there, and DOSBox ends after the last command.
  const ProcessResult result = RunDosSession(dosbox, directory.Path, drive.second,
                                             "dir /b C:\\BBS\\TEXT > C:\\LISTING.TXT\n"
                                             "type C:\\BBS\\TEXT\\TOPDL.ANS > C:\\TOPDL.OUT\n"
                                             "type C:\\BBS\\TEXT\\TOPDOW~1.ANS > C:\\LONG.OUT\n");
  ASSERT_NE(result.Status, kDosSessionTimedOut) << "dosbox did not end in time";
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;

  // DOS sees the 8.3 name as it is and the long one as a mangled 8.3 name.
  std::vector<std::string> listing = SplitLines(ReadWholeFile(drive.second + "/LISTING.TXT"), "\r\n");
  std::sort(listing.begin(), listing.end());
  EXPECT_EQ(listing, (std::vector<std::string>{"TOPDL.ANS", "TOPDOW~1.ANS"}));
  EXPECT_EQ(ReadWholeFile(drive.second + "/TOPDL.OUT"), ReadWholeFile(text + "TOPDL.ANS"));
  EXPECT_EQ(ReadWholeFile(drive.second + "/LONG.OUT"), ReadWholeFile(text + "TOPDOWNLOADS.ANS"));
  EXPECT_GT(ReadWholeFile(text + "TOPDL.ANS").size(), 1000u);
}

}  // namespace
