// What kavro and velsor print besides the screen, as processes: the plain
// error line never carries a control byte from the board or the host, and
// --help and --version print their texts on standard output.
#include "bbsfiles/board_writer.h"
#include "platform/product.h"
#include "support/process.h"
#include "support/tool_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes of the text that a terminal or a mail reader could act on:
// below 0x20 (but the line ends), 0x7F, 0x80 to 0x9F.
std::string ControlBytesIn(const std::string& text) {
  std::string found;
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) found += static_cast<char>(c);
  return found;
}

TEST(Messages, StoredPathsCannotActOnTheTerminalThroughTheErrorLine) {
  const struct {
    const char* Name;
    std::string DataPath;
    std::string TextPath;
    const char* Shown;  // what the line shows of the hostile part
  } cases[] = {
      {"CSI 2J", "DATA\x1b[2J\\", "TEXT\\", "DATA\\x1B[2J"},
      {"a title and BEL", "\x1b]0;owned\x07" "DATA\\", "TEXT\\", "\\x1B]0;owned\\x07DATA"},
      {"OSC 52 to the clipboard", "\x1b]52;c;b3duZWQ=\x07\\", "TEXT\\", "\\x1B]52;c;b3duZWQ=\\x07"},
      {"C1 CSI", "DATA\x9b" "2J\\", "TEXT\\", "DATA\u00A22J"},  // 0x9B is the PC's cent sign
      {"DEL", "DATA\x7f\\", "TEXT\\", "DATA\\x7F"},
      {"the bulletin's directory", "DATA\\", "TEXT\x1b[2J\x1b]52;c;eA==\x07\\", "TEXT\\x1B[2J\\x1B]52;c;eA==\\x07"},
  };
  for (const char* program : {"kavro", "velsor"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program) + ": " + c.Name);
      TemporaryDirectory directory;
      Board board = SmallBoard();
      WriteBoard(board, directory.Path);
      board.DataPath = c.DataPath;
      board.TextPath = c.TextPath;
      board.WriteAreaTable = false;
      board.Areas.clear();
      board.CreateTextDirectory = false;
      WriteBoard(board, directory.Path);  // CONFIG.TG with the hostile paths
      const ProcessResult result = RunProcess(ProcessRun(program, {"TOPDL", "/A"}, directory.Path));
      EXPECT_NE(result.Status, 0);
      EXPECT_NE(result.Err.find(c.Shown), std::string::npos) << result.Err;
      EXPECT_EQ(ControlBytesIn(result.Err), "") << ::testing::PrintToString(result.Err);
      ASSERT_FALSE(result.Err.empty());
      EXPECT_EQ(result.Err.back(), '\n');
    }
  }
}

TEST(Messages, HelpAndVersionTextsOnStandardOutput) {
  for (const std::string program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    const ProcessResult help = RunProcess(ProcessRun(program, {"--help"}));
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("Usage: " + program + " ROOTNAME [/A]\n", 0), 0u) << help.Out;
    for (const std::string& part : {std::string("/A"), std::string("CONFIG.TG"), std::string("FAREAS.DAT"),
                                    std::string("KAVRO_DRIVE_X"), std::string("NO_COLOR"), std::string("Exit status"),
                                    std::string("101"), ManualNamed(program)})
      EXPECT_NE(help.Out.find(part), std::string::npos) << part;
    // Windows sends no POSIX signals and has no manual pages.
    EXPECT_EQ(help.Out.find("SIG") == std::string::npos, RunsWindowsPrograms()) << help.Out;
    EXPECT_EQ(help.Out.find("255") != std::string::npos, program == "kavro") << "Ctrl-C's status is kavro's";
    EXPECT_EQ(ControlBytesIn(help.Out), "");
    EXPECT_EQ(help.Err, "");

    const ProcessResult version = RunProcess(ProcessRun(program, {"--version", "ignored"}));
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, VersionText(program));
    EXPECT_EQ(version.Err, "");

    // On a terminal the text is all there is: the screen is not cleared.
    if (RunsWindowsPrograms()) continue;
    const TerminalResult onTerminal = RunOnTerminal(ProcessRun(program, {"--version"}));
    EXPECT_EQ(onTerminal.Status, 0);
    EXPECT_EQ(onTerminal.Shown, program + " " + std::string(kVersionNumber) + "\r\n" + std::string(kLicenceLine) + "\r\n");
  }
  if (RunsWindowsPrograms()) GTEST_SKIP() << "the terminal part needs a pseudo-terminal, which the Windows programs under Wine do not draw on as a console";
}

}  // namespace
