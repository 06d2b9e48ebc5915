// The bulletin seen from the DOS side: kavro writes it on a board whose
// drive C: is a Linux directory, then DOSBox, with that directory mounted as
// its drive C:, lists the text directory and types the bulletins, as a BBS
// running under DOSBox would find and read them.
#include "bbsfiles/board_writer.h"
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A bound on the whole DOSBox session (it takes well under a second), so
// that a DOSBox that hangs fails the test instead of holding the suite.
constexpr int kDosboxSeconds = 60;
constexpr int kTimedOutStatus = 124;  // timeout(1)'s status when it had to stop the program

// The DOSBox program on the search path, empty when there is none.
std::string FindDosbox() {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= directories.size()) {
    const size_t colon = std::min(directories.find(':', at), directories.size());
    const std::string candidate = directories.substr(at, colon - at) + "/dosbox";
    if (colon > at && access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return {};
}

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
  const std::string config = directory.Path + "/dosbox.conf";
  WriteWholeFile(config,
                 "[sdl]\noutput=surface\n"
                 "[mixer]\nnosound=true\n"
                 "[speaker]\npcspeaker=false\n"
                 "[cpu]\ncycles=max\n"
                 "[autoexec]\n"
                 "mount c \"" + drive.second + "\"\n"
                 "c:\n"
                 "dir /b C:\\BBS\\TEXT > C:\\LISTING.TXT\n"
                 "type C:\\BBS\\TEXT\\TOPDL.ANS > C:\\TOPDL.OUT\n"
                 "type C:\\BBS\\TEXT\\TOPDOW~1.ANS > C:\\LONG.OUT\n"
                 "exit\n");
  const std::string home = directory.Path + "/home";  // DOSBox may keep its settings there
  std::filesystem::create_directory(home);
  ProcessRun session("/usr/bin/timeout",
                     {"--kill-after=5", std::to_string(kDosboxSeconds), dosbox, "-conf", config}, directory.Path);
  session.Environment = {{"HOME", home}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  const ProcessResult result = RunProcess(session);
  ASSERT_NE(result.Status, kTimedOutStatus) << "dosbox did not end within " << kDosboxSeconds << " s";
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
