// kavro and velsor drawing their screen live on a pseudo-terminal: on a
// terminal shorter than the screen, and after a resize in the middle of a
// run, the last picture shows every row whole and leaves the cursor on a
// fresh line below them, where the shell's prompt overwrites nothing.
#include "bbsfiles/board_writer.h"
#include "support/process.h"
#include "support/terminal_screen.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace {

// The elapsed time differs from run to run: its figures become "N".
std::string WithoutElapsedTime(const std::string& row) {
  const std::string lead = "Elapsed Time... ";
  const size_t start = row.find(lead);
  const size_t end = row.find(" seconds.", start);
  if (start == std::string::npos || end == std::string::npos) return row;
  return row.substr(0, start + lead.size()) + "N" + row.substr(end);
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
  if (RunsWindowsPrograms()) GTEST_SKIP() << "needs a pseudo-terminal, which the Windows programs under Wine do not draw on as a console";
  TemporaryDirectory board;
  WriteBoard(SmallBoard(), board.Path);
  WriteWholeFile(board.Path + "/TEXT/TOPDL.ANS", "yesterday's bulletin");  // no warning of a new one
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

// A run on a pseudo-terminal that the test can stop in the middle of its
// scan, resize and signal.
class TerminalRun {
 public:
  TerminalRun(const std::string& program, const std::string& directory, int columns, int rows)
      : Terminal(columns, rows) {
    Inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(Inotify, (directory + "/AREAS").c_str(), IN_OPEN);
    const TerminalProcess process = StartOnTerminal(ProcessRun(program, {"TOPDL", "/A"}, directory), columns, rows);
    Child = process.Pid;
    Master = process.Master;
  }
  ~TerminalRun() {
    if (Inotify >= 0) close(Inotify);
    if (Master >= 0) close(Master);
  }

  // Stops the program once it has opened BUSY.FA; false when it ended first.
  bool StopWhileScanning() {
    if (!AwaitNamedEvent(Inotify, "BUSY.FA", std::chrono::seconds(20))) return false;
    kill(Child, SIGSTOP);
    int status = 0;
    waitpid(Child, &status, WUNTRACED);
    Drain(200);
    if (WIFSTOPPED(status)) return true;
    Status = EndStatus(status);
    return false;
  }
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(Master, TIOCSWINSZ, &size);
    Terminal.Resize(columns, rows);
  }
  void Signal(int signalNumber) { kill(Child, signalNumber); }
  // Lets it go on to its end; its end status.
  int Finish() {
    kill(Child, SIGCONT);
    Drain(20000);
    close(Master);
    Master = -1;
    if (Status < 0) Status = WaitForEnd(Child);
    return Status;
  }

  TerminalScreen Terminal;

 private:
  // Feeds the terminal until nothing more comes for the time given or the
  // program closes its side.
  void Drain(int quietMilliseconds) {
    char buffer[4096];
    for (;;) {
      pollfd ready{Master, POLLIN, 0};
      if (poll(&ready, 1, quietMilliseconds) <= 0) return;
      const ssize_t n = read(Master, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      Terminal.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
  }

  int Inotify = -1;
  int Master = -1;
  pid_t Child = -1;
  int Status = -1;
};

// A scan long enough to be stopped in: after a first area of its own,
// every area shares one list, first opened after the first progress line.
void WriteBusyBoard(const std::string& directory) {
  std::vector<BoardFile> files;
  for (int i = 0; i < 500; ++i) files.push_back(File("BUSY" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(i), "Busy"));
  WriteBoard(BoardOf({Area("First Area", "FIRST", {File("FIRST.ZIP", 7, "First")}), Area("Busy Area", "BUSY", std::move(files))}),
             directory);
  WriteFileBytes(directory + "/DATA/FAREAS.DAT",
                 RepeatedAreaTable(4000, EncodeFileAreaRecord("Busy Area", "BUSY", kDefaultAreaDirPath),
                                   {{0, EncodeFileAreaRecord("First Area", "FIRST", kDefaultAreaDirPath)}}));
  WriteWholeFile(directory + "/TEXT/TOPDL.ANS", "yesterday's bulletin");  // no warning of a new one
}

// Runs the program on the busy board on an 80 x 25 terminal until a run is
// stopped while it scans (at most 20 tries) and hands that run to act;
// false when no run was stopped.
template <typename Act>
bool ActWhileScanning(const char* program, const std::string& board, Act act) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    TerminalRun run(program, board, 80, 25);
    if (run.StopWhileScanning()) {
      act(run);
      return true;
    }
    run.Finish();
  }
  return false;
}

TEST(LiveScreen, AResizeInTheMiddleOfARunRepaintsAtTheNewSize) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "runs this host's program on a pseudo-terminal, which the Windows programs under Wine do not draw on as a console";
  TemporaryDirectory board;
  WriteBusyBoard(board.Path);
  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    const bool resized = ActWhileScanning(program, board.Path, [&](TerminalRun& run) {
      run.Resize(60, 12);
      EXPECT_EQ(run.Finish(), 0);
      const TerminalScreen& terminal = run.Terminal;
      EXPECT_TRUE(terminal.Unknown.empty()) << ::testing::PrintToString(terminal.Unknown);
      const std::vector<std::string> expected = ExpectedRows(ProcessRun(program, {"TOPDL", "/A"}, board.Path), 60);
      std::vector<std::string> visible;
      for (int row = 0; row < terminal.Rows; ++row) visible.push_back(WithoutElapsedTime(terminal.RowText(row)));
      while (!visible.empty() && visible.back().empty()) visible.pop_back();
      EXPECT_EQ(visible, expected) << "the whole screen, repainted at 60 columns";
      EXPECT_EQ(terminal.CursorRow, 10);
      EXPECT_EQ(terminal.CursorColumn, 0);
    });
    EXPECT_TRUE(resized) << "no attempt stopped the program while it scanned";
  }
}

// Ended by a signal on a terminal, the program leaves the cursor below its
// screen as after any run, so that the shell's "Terminated" overwrites
// nothing; the shell sees the signal.
TEST(LiveScreen, ASignalOnATerminalLeavesTheCursorBelowTheScreen) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "runs this host's program on a pseudo-terminal, which the Windows programs under Wine do not draw on as a console";
  TemporaryDirectory board;
  WriteBusyBoard(board.Path);
  const struct {
    const char* Program;
    int Signal;
  } cases[] = {{"kavro", SIGTERM}, {"velsor", SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    const bool stopped = ActWhileScanning(c.Program, board.Path, [&](TerminalRun& run) {
      run.Signal(c.Signal);
      EXPECT_EQ(run.Finish(), 128 + c.Signal);
      const TerminalScreen& terminal = run.Terminal;
      const std::vector<std::string> rows = terminal.AllRows();
      // The banner, and on row 5 the progress line unless it had just been
      // blanked for the next area; the cursor was on row 5 in either case.
      ASSERT_GE(rows.size(), 3u);
      ASSERT_LE(rows.size(), 5u);
      EXPECT_EQ(rows[0].rfind("\u2554", 0), 0u);
      EXPECT_EQ(rows[2].rfind("\u255A", 0), 0u);
      if (rows.size() == 5) {
        EXPECT_EQ(rows[4].rfind(" Reading...", 0), 0u) << rows[4];
      }
      EXPECT_EQ(terminal.CursorLine(), 5);
      EXPECT_EQ(terminal.CursorColumn, 0);
    });
    EXPECT_TRUE(stopped);
  }
}

}  // namespace
