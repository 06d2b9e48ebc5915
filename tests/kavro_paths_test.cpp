// kavro run on boards whose stored paths go through mapped drives and
// through directories that the look-up ignoring case must list: a drive
// mapped to a relative directory, a drive mapped nowhere, and directories
// that cannot be listed; and stored paths that are never opened.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The DOS spelling of an absolute host directory on drive C:, with its
// separator: "/tmp/x" -> "C:\tmp\x\".
std::string OnDriveC(const std::string& hostDirectory) {
  std::string stored = "C:";
  for (const char c : hostDirectory) stored += c == '/' ? '\\' : c;
  return stored + "\\";
}

TEST(KavroPaths, ARelativeDriveIsBelowTheCurrentDirectoryForReadingAndWriting) {
  for (const std::string drive : {".", "board"}) {
    SCOPED_TRACE("KAVRO_DRIVE_C=" + drive);
    TemporaryDirectory directory;
    // The board's stored paths name the test's directory itself on C:, so
    // that a drive taken from the root would find this other board.
    WriteBoard(BoardOf({Area("Decoy Area", "DECOY", {File("DECOY.ZIP", 7)})}), directory.Path);
    const std::string stored = OnDriveC(directory.Path);
    const std::string below = (drive == "." ? "" : drive + "/") + directory.Path.substr(1);
    Board board = BoardOf({Area("Relative Area", "REAL", {File("REAL.ZIP", 9, "The right one")})});
    board.DataPath = stored + "DATA\\";
    board.TextPath = stored + "TEXT\\";
    board.Areas[0].AreaDirPath = stored + "AREAS\\";
    board.AreaTableHostDirectory = below + "/DATA";
    board.Areas[0].HostDirectory = below + "/AREAS";
    board.CreateTextDirectory = false;
    WriteBoard(board, directory.Path);
    fs::create_directories(directory.Path + "/" + below + "/TEXT");

    ProcessRun run("kavro", {"TOPDL", "/A"}, directory.Path);
    run.Environment = {{"KAVRO_DRIVE_C", drive}};
    const ProcessResult result = RunProcess(run);
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Reading... Relative Area"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.find("Decoy"), std::string::npos) << result.Out;
    EXPECT_NE(ReadWholeFile(directory.Path + "/" + below + "/TEXT/TOPDL.ANS").find("The right one"), std::string::npos);
    EXPECT_EQ(Entries(directory.Path + "/TEXT"), std::set<std::string>{});
  }
}

TEST(KavroPaths, ADriveThatLeadsNowhereIsNamedWithTheReason) {
  TemporaryDirectory directory;
  Board board = SmallBoard();
  board.DataPath = "C:\\BBS\\DATA\\";
  WriteBoard(board, directory.Path);
  WriteWholeFile(directory.Path + "/plain-file", "x");
  const struct {
    std::string Drive;
    const char* Reason;
  } cases[] = {
      {directory.Path + "/ux-bord", ": no such directory\n"},
      {directory.Path + "/plain-file", ": not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Drive);
    ProcessRun run("kavro", {"TOPDL"}, directory.Path);
    run.Environment = {{"KAVRO_DRIVE_C", c.Drive}};
    const ProcessResult result = RunProcess(run);
    EXPECT_EQ(result.Status, 3) << result.Out << result.Err;
    EXPECT_NE(result.Err.find("KAVRO_DRIVE_C=" + ProgramSidePath(c.Drive) + c.Reason), std::string::npos) << result.Err;
  }
}

// A directory that the look-up must list but may not is access denied (5),
// not a missing file. As root every directory can be listed, so the run
// then drops to user nobody.
TEST(KavroPaths, ADirectoryThatCannotBeListedIsAccessDenied) {
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "running as root without /usr/bin/setpriv: cannot run kavro as a user who may not list a directory";
  const struct {
    const char* What;
    const char* Unlisted;  // below the board, made searchable but not readable
    const char* From;      // renamed so that the stored name misses it
    const char* To;
  } cases[] = {
      {"the board's directory", ".", "DATA", "data"},
      {"the data directory", "DATA", "DATA/FAREAS.DAT", "DATA/Fareas.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory directory;
    WriteBoard(SmallBoard(), directory.Path);
    fs::rename(directory.Path + "/" + c.From, directory.Path + "/" + c.To);
    // The program is copied in, so that it is within reach of the user.
    const std::string program = directory.Path + "/kavro";
    fs::copy_file(BuiltProgram("kavro"), program);
    chmod(directory.Path.c_str(), 0711);
    chmod((directory.Path + "/" + c.Unlisted).c_str(), 0311);

    ProcessRun run(program, {"TOPDL"}, directory.Path);
    if (root) run = AsNobody(program, {"TOPDL"}, directory.Path);
    const ProcessResult result = RunProcess(run);
    chmod((directory.Path + "/" + c.Unlisted).c_str(), 0755);
    EXPECT_EQ(result.Status, 5) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Runtime error 005"), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find("cannot list it: Permission denied"), std::string::npos) << result.Err;
  }
}

// A stored field with a NUL would cut its path short and drop the fixed
// name after it, so that the board chose the whole file: here SECRET,
// whose bytes a run would rank and publish (a file record naming
// SECRETWORD). A path that starts with two separators is a network or
// device path. Each ends the run with status 3 before anything is opened
// from it: the secret stays unread and no bulletin is written.
TEST(KavroPaths, StoredPathsThatMustNotBeOpenedEndTheRunWithStatus3) {
  const std::string nul(1, '\0');
  const struct {
    const char* Field;
    std::string Value;
    const char* StoredIn;
    const char* Fault;
  } cases[] = {
      {"DataPath", "SECRET" + nul, "CONFIG.TG", "holds a NUL byte"},           // SECRET read as FAREAS.DAT
      {"TextPath", "SECRET" + nul, "CONFIG.TG", "holds a NUL byte"},           // the bulletin written over SECRET
      {"AreaDirPath", "SECRET" + nul + "\\", "FAREAS.DAT", "holds a NUL byte"},  // SECRET read as the list
      {"AreaFileName", "SECRET" + nul, "FAREAS.DAT", "holds a NUL byte"},      // the same through the base name
      // The areas' own directory from the root, after two separators (set below).
      {"AreaDirPath", "", "FAREAS.DAT", "begins with"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + ::testing::PrintToString(c.Value));
    TemporaryDirectory directory;
    const std::string secret = directory.Path + "/SECRET";
    const Bytes record = EncodeFileRecord("SECRETWORD", 0, 0, 65000);
    WriteWholeFile(secret, std::string(record.begin(), record.end()));
    Board board = SmallBoard();
    const std::string field = c.Field;
    if (field == "DataPath") {
      board.DataPath = c.Value;
      board.AreaTableHostDirectory = "DATA";
    } else if (field == "TextPath") {
      board.TextPath = c.Value;
      board.CreateTextDirectory = false;
    } else {
      BoardArea& area = board.Areas[0];
      area.HostDirectory = "AREAS";
      if (field == "AreaFileName") {
        area.AreaDirPath = "";
        area.AreaFileName = c.Value;
        area.WriteList = area.WriteDescriptions = false;
      } else if (std::string(c.Fault) != "begins with") {
        area.AreaDirPath = c.Value;
      } else {
        // Opened as it stands today: "//tmp/.../AREAS/" on POSIX,
        // "\\?\Z:\tmp\...\AREAS\" under Wine.
        area.AreaDirPath = RunsWindowsPrograms() ? "\\\\?\\" + ProgramSidePath(directory.Path + "/AREAS") + "\\"
                                                 : "/" + directory.Path + "/AREAS/";
      }
    }
    WriteBoard(board, directory.Path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL"}, directory.Path));
    EXPECT_EQ(result.Status, 3) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Runtime error 003 at "), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find(field + " in " + c.StoredIn + " " + c.Fault), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find(nul), std::string::npos) << "the NUL is shown as \\x00";
    EXPECT_EQ(ReadWholeFile(secret), std::string(record.begin(), record.end()));
    EXPECT_EQ(Entries(directory.Path + (field == "TextPath" ? "" : "/TEXT")).count("TOPDL.ANS"), 0u);
    EXPECT_EQ(result.Out.find("SECRETWORD"), std::string::npos);
  }
}

}  // namespace
