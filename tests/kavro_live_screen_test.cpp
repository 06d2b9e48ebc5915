// kavro and velsor drawing their screen live on a pseudo-terminal: on a
// terminal shorter than the screen, and after a resize in the middle of a
// run, the last picture shows every row whole and leaves the cursor on a
// fresh line below them, where the shell's prompt overwrites nothing.
#include "bbsfiles/board_writer.h"
#include "support/process.h"
#include "support/terminal_screen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace {

// The elapsed time differs from run to run.
std::string WithoutElapsedTime(const std::string& row) {
  return std::regex_replace(row, std::regex("[0-9]+\\.[0-9][0-9] seconds"), "N seconds");
}

// What the terminal must show at the end: the rows of the screen as the
// transcript has them, each cut to the terminal's width.
std::vector<std::string> ExpectedRows(const ProcessRun& run, int columns) {
  std::vector<std::string> rows;
  for (const std::string& line : SplitLines(RunProcess(run).Out)) rows.push_back(WithoutElapsedTime(FirstGlyphs(line, columns)));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> ShownRows(const TerminalScreen& terminal) {
  std::vector<std::string> rows;
  for (const std::string& row : terminal.AllRows()) rows.push_back(WithoutElapsedTime(row));
  return rows;
}

TEST(LiveScreen, OnAShortTerminalEveryRowStaysWholeAndTheCursorEndsBelow) {
  TemporaryDirectory board;
  WriteBoard(SmallBoard(), board.Path);
  const struct {
    const char* Program;
    std::vector<std::string> Arguments;
    int Columns, Rows;
    int CursorLine;  // from 0, counting the lines that scrolled away
  } cases[] = {
      {"kavro", {"TOPDL", "/A"}, 80, 6, 10},  {"velsor", {"TOPDL", "/A"}, 80, 6, 10},
      {"kavro", {}, 80, 10, 18},              {"kavro", {"TOPDL", "/A"}, 80, 25, 10},
      {"kavro", {"TOPDL", "/A"}, 50, 3, 10},  {"velsor", {"/V"}, 80, 6, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " at " + std::to_string(c.Columns) + "x" + std::to_string(c.Rows));
    const ProcessRun run(c.Program, c.Arguments, board.Path);
    const TerminalResult result = RunOnTerminal(run, c.Columns, c.Rows);
    EXPECT_EQ(result.Status, 0);
    TerminalScreen terminal(c.Columns, c.Rows);
    terminal.Feed(result.Shown);
    EXPECT_TRUE(terminal.Unknown.empty()) << ::testing::PrintToString(terminal.Unknown);
    EXPECT_EQ(ShownRows(terminal), ExpectedRows(run, c.Columns));
    EXPECT_EQ(terminal.CursorLine(), c.CursorLine);
    EXPECT_EQ(terminal.CursorColumn, 0);
  }
}

TEST(LiveScreen, AResizeInTheMiddleOfARunRepaintsAtTheNewSize) {
  TemporaryDirectory board;
  std::vector<BoardFile> files;
  for (int i = 0; i < 500; ++i) files.push_back(File("BUSY" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(i), "Busy"));
  WriteBoard(BoardOf({Area("Busy Area", "BUSY", std::move(files))}), board.Path);
  WriteFileBytes(board.Path + "/DATA/FAREAS.DAT",
                 RepeatedAreaTable(2000, EncodeFileAreaRecord("Busy Area", "BUSY", kDefaultAreaDirPath), {}));

  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(inotify, 0);
    ASSERT_GE(inotify_add_watch(inotify, (board.Path + "/AREAS").c_str(), IN_OPEN), 0);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    const std::string path = BuiltProgram(program);
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(board.Path.c_str()) != 0) _exit(126);
      for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
      char term[] = "TERM=xterm", lang[] = "LANG=C.UTF-8";
      char* envp[] = {term, lang, nullptr};
      execle(path.c_str(), program, "TOPDL", "/A", nullptr, envp);
      _exit(127);
    }
    // Everything the terminal receives until the timeout passes quietly or
    // the program closes its side.
    std::string shown;
    const auto drain = [&](int quietMilliseconds) {
      char buffer[4096];
      for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, quietMilliseconds) <= 0) return;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        shown.append(buffer, static_cast<size_t>(n));
      }
    };
    // Stopped while it scans, so that the resize lands in the middle of the run.
    pollfd event{inotify, POLLIN, 0};
    ASSERT_EQ(poll(&event, 1, 20000), 1) << "the scan never started";
    close(inotify);
    kill(child, SIGSTOP);
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(status));
    drain(200);
    TerminalScreen terminal(80, 25);
    terminal.Feed(shown);
    shown.clear();
    size.ws_col = 60;
    size.ws_row = 12;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    terminal.Resize(60, 12);
    kill(child, SIGCONT);
    drain(20000);
    close(master);
    EXPECT_EQ(WaitForEnd(child), 0);
    terminal.Feed(shown);
    EXPECT_TRUE(terminal.Unknown.empty()) << ::testing::PrintToString(terminal.Unknown);
    const std::vector<std::string> expected = ExpectedRows(ProcessRun(program, {"TOPDL", "/A"}, board.Path), 60);
    std::vector<std::string> visible;
    for (int row = 0; row < terminal.Rows; ++row) visible.push_back(WithoutElapsedTime(terminal.RowText(row)));
    while (!visible.empty() && visible.back().empty()) visible.pop_back();
    EXPECT_EQ(visible, expected) << "the whole screen, repainted at 60 columns";
    EXPECT_EQ(terminal.CursorRow, 10);
    EXPECT_EQ(terminal.CursorColumn, 0);
  }
}

}  // namespace
