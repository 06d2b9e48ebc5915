// The Linux and the Windows programs on one sample board: the same bulletin,
// byte for byte; and the nightly task of the Windows guide. Runs only beside
// a Windows build (KAVRO_WINDOWS_BUILD).
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(WindowsRun, SameBulletinBytesFromTheLinuxAndTheWindowsPrograms) {
  if (!RunsWindowsPrograms()) GTEST_SKIP() << "needs a Windows build to compare with (KAVRO_WINDOWS_BUILD)";
  TemporaryDirectory linux, windows;
  // The sample board, written once by this build's generator and copied:
  // its stored paths name drive C:, each run maps it to its own copy.
  const ProcessResult made = RunProcess(ProcessRun(BuiltProgram("kavro-mkboard"), {linux.Path}));
  ASSERT_EQ(made.Status, 0) << made.Err;
  fs::copy(linux.Path, windows.Path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string bulletin = "/BBS/TEXT/TOPDL.ANS";

  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    ProcessRun onLinux(BuiltProgram(program), {"TOPDL", "/A"}, linux.Path + "/BBS");
    onLinux.Environment = {{"KAVRO_DRIVE_C", linux.Path}};
    ProcessRun onWindows(program, {"TOPDL", "/A"}, windows.Path + "/BBS");  // under Wine, the drive as Z:\...
    onWindows.Environment = {{"KAVRO_DRIVE_C", windows.Path}};
    const ProcessResult linuxRun = RunProcess(onLinux);
    const ProcessResult windowsRun = RunProcess(onWindows);
    ASSERT_EQ(linuxRun.Status, 0) << linuxRun.Out << linuxRun.Err;
    ASSERT_EQ(windowsRun.Status, 0) << windowsRun.Out << windowsRun.Err;
    const std::string linuxBytes = ReadWholeFile(linux.Path + bulletin);
    EXPECT_GT(linuxBytes.size(), 500u);
    EXPECT_EQ(ReadWholeFile(windows.Path + bulletin), linuxBytes);
    // The screens agree too, up to the elapsed time.
    const auto withoutTime = [](const std::string& text) { return text.substr(0, text.find(" Elapsed Time")); };
    EXPECT_EQ(withoutTime(windowsRun.Out), withoutTime(linuxRun.Out));
  }
}

// The nightly task of the Windows guide, as Task Scheduler runs it: Wine can
// neither create nor run scheduled tasks, so the task's /TR command runs
// through Wine's cmd, word by word as the task hands it over, with C:\BBS
// and C:\kavro\ moved to a sample board and this build. cmd's status is
// what the task shows as its Last Run Result.
TEST(WindowsRun, TheNightlyTasksCommandWritesTheBulletinAndEndsWithTheRunsStatus) {
  if (!RunsWindowsPrograms()) GTEST_SKIP() << "needs a Windows build to run (KAVRO_WINDOWS_BUILD)";
  const std::string guide = ReadWholeFile(std::string(KAVRO_SOURCE_DIR) + "/packaging/windows/README.txt");
  const std::string task = "/TR \"cmd ";
  const size_t start = guide.find(task);
  ASSERT_NE(start, std::string::npos) << "the guide shows no task command";
  std::string command = guide.substr(start + 5, guide.find('"', start + 5) - (start + 5));

  TemporaryDirectory directory;
  const std::string board = directory.Path + "/board";
  ASSERT_EQ(RunProcess(ProcessRun(BuiltProgram("kavro-mkboard"), {board})).Status, 0);
  const auto replace = [&command](const std::string& what, const std::string& with) {
    const size_t at = command.find(what);
    ASSERT_NE(at, std::string::npos) << what << " is not in " << command;
    command.replace(at, what.size(), with);
  };
  replace("C:\\kavro\\", ProgramSidePath(fs::path(WindowsProgram("kavro")).parent_path().string()) + "\\");
  replace("C:\\BBS", ProgramSidePath(board + "/BBS"));
  std::vector<std::string> words;
  std::istringstream split(command);
  for (std::string word; split >> word;) words.push_back(word);
  ASSERT_EQ(words.front(), "cmd");
  ProcessRun run = WindowsCommand(words);
  // The board's stored paths name C:\BBS: its drive C: is the board here.
  run.Environment = {{"KAVRO_DRIVE_C", ProgramSidePath(board)}};
  const std::string log = board + "/BBS/kavro.log";

  const ProcessResult night = RunProcess(run);
  EXPECT_EQ(night.Status, 0) << night.Out << night.Err;
  EXPECT_TRUE(fs::exists(board + "/BBS/TEXT/TOPDL.ANS"));
  EXPECT_NE(ReadWholeFile(log).find("TOPDL.ANS... done."), std::string::npos) << ReadWholeFile(log);

  // A failed night: its status, 2 for the missing CONFIG.TG, is the task's
  // result, and the log says what failed.
  fs::remove(board + "/BBS/CONFIG.TG");
  const ProcessResult failed = RunProcess(run);
  EXPECT_EQ(failed.Status, 2) << failed.Out << failed.Err;
  EXPECT_NE(ReadWholeFile(log).find("Runtime error 002"), std::string::npos) << ReadWholeFile(log);
  EXPECT_NE(ReadWholeFile(log).find("CONFIG.TG"), std::string::npos);
}

}  // namespace
