// kavro and velsor drawing their screen live on a pseudo-terminal.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The program's own sequences on a terminal: cursor moves, SGR, clearing.
bool OnlyOwnSequences(const std::string& bytes, std::string& offending) {
  static const std::regex kOwn(R"(^\x1b\[[0-9;]*[HmJ])");
  for (size_t at = 0; (at = bytes.find('\x1b', at)) != std::string::npos; ++at) {
    if (!std::regex_search(bytes.substr(at, 24), kOwn)) {
      offending = bytes.substr(at, 24);
      return false;
    }
  }
  return true;
}

TEST(TerminalRun, AreaNameCannotActOnTheTerminal) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "needs a pseudo-terminal: the Windows programs draw on a console, tested against a fake "
                    "console buffer instead";
  TemporaryDirectory Directory;
  const std::string hostileName = "\x1b[2J\x1b]0;owned\x07" "Bell\x07";
  Board board = SmallBoard();
  board.Areas[1].AreaName = hostileName;  // the last area read stays on row 5
  WriteBoard(board, Directory.Path);
  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    const TerminalResult run = RunOnTerminal(ProcessRun(program, {"TOPDL", "/A"}, Directory.Path));
    const std::string& output = run.Shown;
    EXPECT_EQ(run.Status, 0) << output;
    std::string offending;
    EXPECT_TRUE(OnlyOwnSequences(output, offending)) << ::testing::PrintToString(offending);
    EXPECT_EQ(output.find("\x1b]"), std::string::npos);
    EXPECT_EQ(output.find('\x07'), std::string::npos);
    // The two escapes are drawn as the PC's arrow glyph.
    size_t arrows = 0;
    for (size_t at = output.find("\xE2\x86\x90"); at != std::string::npos; at = output.find("\xE2\x86\x90", at + 1)) ++arrows;
    EXPECT_EQ(arrows, 2u) << ::testing::PrintToString(output);
  }
}

}  // namespace
