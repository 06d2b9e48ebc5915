// The Linux and the Windows programs on one sample board: the same bulletin,
// byte for byte. Runs only beside a Windows build (KAVRO_WINDOWS_BUILD).
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
