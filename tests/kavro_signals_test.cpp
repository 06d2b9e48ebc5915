// kavro and velsor ended by signals, as processes: each signal that ends a
// program ends the run through its normal ending (the screen printed, the
// temporary file removed, the previous bulletin kept or the new one whole)
// and the parent then sees the program killed by that signal. And standard
// output that cannot be written: a closed pipe, a full disk.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kPreviousBulletin = "~SC\r\nyesterday's good bulletin\r\n";

enum class Phase { Scanning, Writing, AfterTheRename };

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Scanning: return "scanning";
    case Phase::Writing: return "writing";
    case Phase::AfterTheRename: return "after the rename";
  }
  return "";
}

// A board whose scan takes seconds: after a first area of its own, every
// one of its areas shares one list of 500 files; the first opening of that
// list comes after the first area's progress line.
void WriteLongScanBoard(const std::string& directory, size_t areas = 40000) {
  std::vector<BoardFile> files;
  for (int i = 0; i < 500; ++i) files.push_back(File("BUSY" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(i), "Busy"));
  WriteBoard(BoardOf({Area("First Area", "FIRST", {File("FIRST.ZIP", 7, "First")}), Area("Busy Area", "BUSY", std::move(files))}),
             directory);
  WriteFileBytes(directory + "/DATA/FAREAS.DAT",
                 RepeatedAreaTable(areas, EncodeFileAreaRecord("Busy Area", "BUSY", kDefaultAreaDirPath),
                                   {{0, EncodeFileAreaRecord("First Area", "FIRST", kDefaultAreaDirPath)}}));
}

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SIGQUIT and SIGXCPU dump core by default: not here.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }

  // Starts the run (through the launcher when one is given) on the old
  // bulletin and stops it in the phase, scanning or writing; nothing when no
  // attempt stopped it there.
  std::optional<BackgroundProcess> StoppedIn(const std::string& program, Phase phase, const std::string& board,
                                             const std::string& launcher = {}) {
    const std::string text = board + "/TEXT";
    const std::vector<std::string> arguments{"TOPDL", "/A"};
    const ProcessRun what = launcher.empty() ? ProcessRun(program, arguments, board)
                                             : ProcessRun(launcher, Launching({}, program, arguments), board);
    const auto layOldBulletin = [&] { WriteWholeFile(text + "/TOPDL.ANS", kPreviousBulletin); };
    // The writing is too short to stop the program in by watching alone:
    // its temporary file's making is held until the stop is sent. Before
    // the rename the file stands beside the old bulletin.
    if (phase == Phase::Writing)
      return StopAtItsTemporaryFile(what, Output.Path, text, ".TOPDL.ANS.kavro-",
                                    [&](pid_t) { return Entries(text).size() == 2; }, layOldBulletin);
    for (int attempt = 0; attempt < 50; ++attempt) {
      layOldBulletin();
      const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
      EXPECT_GE(inotify, 0);
      EXPECT_GE(inotify_add_watch(inotify, (board + "/AREAS").c_str(), IN_OPEN), 0);
      const BackgroundProcess run = StartProcess(what, Output.Path);
      // The second open of the list: the first area's name is on the screen
      // by then.
      const bool seen = AwaitNamedEvent(inotify, "BUSY.FA", std::chrono::seconds(20), 2);
      close(inotify);
      EXPECT_TRUE(seen) << "the run never reached the phase";
      kill(run.Pid, SIGSTOP);
      int status = 0;
      waitpid(run.Pid, &status, WUNTRACED);
      if (WIFSTOPPED(status)) return run;
      if (!seen) break;
    }
    return std::nullopt;
  }

  // What a signalled run left.
  struct Ended {
    int Status = -1;
    std::string Transcript;
    std::string Errors;
  };

  // Starts the run, stops it in the scan or while it writes the bulletin,
  // signals it and lets it go on to its end.
  Ended StopAndSignal(const std::string& program, Phase phase, const std::string& board, int signalNumber) {
    const std::optional<BackgroundProcess> run = StoppedIn(program, phase, board);
    EXPECT_TRUE(run) << "no attempt stopped the program in the phase";
    if (!run) return {};
    kill(run->Pid, signalNumber);
    kill(run->Pid, SIGCONT);
    Ended ended;
    ended.Status = WaitForEnd(run->Pid);
    ended.Transcript = ReadWholeFile(run->OutPath);
    ended.Errors = ReadWholeFile(run->ErrPath);
    return ended;
  }

  // The moment after the rename is too short to stop the program in, so it
  // is held there: its standard output is a pipe the test has filled, so
  // that the transcript waits until the test reads it.
  Ended SignalAfterTheRename(const std::string& program, const std::string& board, int signalNumber) {
    WriteWholeFile(board + "/TEXT/TOPDL.ANS", kPreviousBulletin);
    const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    EXPECT_GE(inotify_add_watch(inotify, (board + "/TEXT").c_str(), IN_MOVED_TO), 0);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    fcntl(out[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    size_t filled = 0;
    for (ssize_t n; (n = write(out[1], filler.data(), filler.size())) > 0;) filled += static_cast<size_t>(n);
    fcntl(out[1], F_SETFL, 0);
    const std::string errors = Output.Path + "/after-rename.err";
    std::vector<std::string> words = Launching({}, program, {"TOPDL", "/A"});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int input = open("/dev/null", O_RDONLY);
      const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(input, 0);
      dup2(out[1], 1);
      dup2(error, 2);
      close(out[0]);
      if (chdir(board.c_str()) != 0) _exit(126);
      for (int each = 1; each < NSIG; ++each) signal(each, SIG_DFL);
      char env[] = "PATH=/usr/bin:/bin";
      char* envp[] = {env, nullptr};
      execve(argv[0], argv.data(), envp);
      _exit(127);
    }
    close(out[1]);
    EXPECT_TRUE(AwaitNamedEvent(inotify, "TOPDL.ANS", std::chrono::seconds(20))) << "no bulletin was put in place";
    close(inotify);
    kill(child, signalNumber);
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      received.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    Ended ended;
    ended.Status = WaitForEnd(child);
    ended.Transcript = received.substr(std::min(filled, received.size()));
    ended.Errors = ReadWholeFile(errors);
    return ended;
  }

  TemporaryDirectory Output;  // the runs' standard output and error
};

TEST_F(SignalTest, EveryEndingSignalEndsTheRunCleanlyAndThenTheProgram) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "needs POSIX signals (SIGTERM, SIGHUP and the rest), which the Windows programs under Wine do not get";
  TemporaryDirectory longBoard, smallBoard;
  WriteLongScanBoard(longBoard.Path);
  WriteBoard(SmallBoard(), smallBoard.Path);
  // The bulletin a run that nothing interrupts writes.
  ASSERT_EQ(RunProcess(ProcessRun("kavro", {"TOPDL", "/A"}, smallBoard.Path)).Status, 0);
  const std::string newBulletin = ReadWholeFile(smallBoard.Path + "/TEXT/TOPDL.ANS");
  ASSERT_NE(newBulletin, kPreviousBulletin);

  struct Case {
    const char* Program;
    int Signal;
  };
  std::vector<Case> cases;
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF})
    cases.push_back({"kavro", signalNumber});
  cases.push_back({"velsor", SIGTERM});
  cases.push_back({"velsor", SIGINT});
  for (const Case& c : cases) {
    for (Phase phase : {Phase::Scanning, Phase::Writing, Phase::AfterTheRename}) {
      SCOPED_TRACE(std::string(c.Program) + " " + sigabbrev_np(c.Signal) + " " + PhaseName(phase));
      const std::string& board = phase == Phase::Scanning ? longBoard.Path : smallBoard.Path;
      const Ended ended = phase == Phase::AfterTheRename ? SignalAfterTheRename(c.Program, board, c.Signal)
                                                         : StopAndSignal(c.Program, phase, board, c.Signal);
      EXPECT_EQ(ended.Status, 128 + c.Signal) << "the parent sees the program killed by the signal";
      EXPECT_EQ(Entries(board + "/TEXT"), std::set<std::string>{"TOPDL.ANS"}) << "no temporary file is left";
      EXPECT_EQ(ReadWholeFile(board + "/TEXT/TOPDL.ANS"), phase == Phase::AfterTheRename ? newBulletin : kPreviousBulletin);
      const std::string& transcript = ended.Transcript;
      EXPECT_EQ(transcript.find("\u2554"), 0u) << "the screen is printed: " << transcript;
      // Mid-scan the progress row may just have been blanked for the next area.
      EXPECT_EQ(transcript.find("\n Writing ") != std::string::npos, phase != Phase::Scanning) << transcript;
      if (phase != Phase::AfterTheRename) {
        EXPECT_EQ(transcript.find("done."), std::string::npos) << transcript;
      }
      EXPECT_EQ(WithoutEmulatorReport(ended.Errors), "");
    }
  }
}

// A signal ignored when the program starts (as nohup leaves SIGHUP) stays
// ignored: the run goes on and writes its bulletin.
TEST_F(SignalTest, ASignalIgnoredAtTheStartStaysIgnored) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "needs POSIX signals and nohup, which the Windows programs under Wine do not take";
  TemporaryDirectory board;
  WriteBoard(SmallBoard(), board.Path);
  const std::optional<BackgroundProcess> run = StoppedIn("kavro", Phase::Writing, board.Path, "/usr/bin/nohup");
  ASSERT_TRUE(run);
  kill(run->Pid, SIGHUP);
  kill(run->Pid, SIGCONT);
  EXPECT_EQ(WaitForEnd(run->Pid), 0);
  EXPECT_NE(ReadWholeFile(board.Path + "/TEXT/TOPDL.ANS"), kPreviousBulletin);
  EXPECT_EQ(Entries(board.Path + "/TEXT"), std::set<std::string>{"TOPDL.ANS"});
  EXPECT_NE(ReadWholeFile(run->OutPath).find("Elapsed Time... "), std::string::npos);
}

// Runs the program with standard output on the descriptor given; returns
// the status and what went to standard error.
ProcessResult RunWithOutputOn(int output, const std::string& program, std::vector<std::string> arguments,
                              const std::string& directory) {
  int err[2];
  if (pipe(err) != 0) return {};
  std::vector<std::string> words = Launching({}, program, arguments);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(output, 1);
    dup2(err[1], 2);
    close(err[0]);
    const int input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    if (chdir(directory.c_str()) != 0) _exit(126);
    signal(SIGPIPE, SIG_DFL);  // as a shell leaves it
    char env[] = "PATH=/usr/bin:/bin";
    char* envp[] = {env, nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  close(err[1]);
  ProcessResult result;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.Err.append(buffer, static_cast<size_t>(n));
  }
  close(err[0]);
  result.Status = WaitForEnd(child);
  return result;
}

TEST(StandardOutputTest, AClosedPipeOrAFullDiskIsToldAndTheStatusStaysTheRuns) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "runs this host's programs with SIGPIPE and /dev/full, which the Windows programs have not";
  TemporaryDirectory board, empty;
  WriteBoard(SmallBoard(), board.Path);
  WriteWholeFile(board.Path + "/TEXT/TOPDL.ANS", "yesterday's bulletin");  // no warning after the line
  signal(SIGPIPE, SIG_IGN);  // the test itself writes nothing into the pipe
  const struct {
    const char* Program;
    bool Good;  // a whole run, or one that fails for want of CONFIG.TG
    const char* Output;
  } cases[] = {
      {"kavro", true, "pipe"},   {"kavro", false, "pipe"},   {"velsor", false, "pipe"},
      {"kavro", true, "/dev/full"}, {"kavro", false, "/dev/full"}, {"velsor", true, "/dev/full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + (c.Good ? " good run " : " failed run ") + c.Output);
    int output = -1;
    std::string reason;
    if (std::string(c.Output) == "pipe") {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);  // no reader: every write fails with EPIPE
      output = ends[1];
      reason = std::strerror(EPIPE);
    } else {
      output = open(c.Output, O_WRONLY);
      if (output < 0) GTEST_SKIP() << "no /dev/full on this machine";
      reason = std::strerror(ENOSPC);
    }
    const ProcessResult result = RunWithOutputOn(output, c.Program, {"TOPDL", "/A"}, c.Good ? board.Path : empty.Path);
    close(output);
    EXPECT_EQ(result.Status, c.Good ? 0 : 2);
    const std::string told = std::string(c.Program) + ": cannot write to standard output: " + reason + "\n";
    ASSERT_GE(result.Err.size(), told.size()) << result.Err;
    EXPECT_EQ(result.Err.substr(result.Err.size() - told.size()), told);
    EXPECT_EQ(result.Err.find(told), result.Err.size() - told.size()) << "said once";
    if (!c.Good) {
      EXPECT_NE(result.Err.find(": cannot open \"CONFIG.TG\""), std::string::npos) << result.Err;
    }
  }
}

}  // namespace
