// Runs of kavro and velsor interrupted by signals while they scan and while
// they write the bulletin: the previous bulletin stays, nothing is left.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kPreviousBulletin = "~SC\r\nyesterday's good bulletin\r\n";

class InterruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunsWindowsPrograms())
      GTEST_SKIP() << "needs POSIX signals (stop, continue, SIGINT), which the Windows programs under Wine do not "
                      "take as a Windows program takes Ctrl-C";
  }
  TemporaryDirectory Directory;

  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }
};

// A signal that arrives while the bulletin is being written. The program is
// stopped as soon as its temporary file appears; a stop that lands after the
// rename misses the window and the run is tried again. kavro's Ctrl-Break
// ends the run before the rename, with its own status.
TEST_F(InterruptTest, SignalWhileWritingLeavesThePreviousBulletin) {
  const struct {
    const char* Program;
    int Signal;
    int Status;
  } cases[] = {
      {"kavro", SIGTERM, 128 + SIGTERM}, {"kavro", SIGHUP, 128 + SIGHUP}, {"kavro", SIGINT, 255},
      {"velsor", SIGTERM, 128 + SIGTERM}, {"velsor", SIGHUP, 128 + SIGHUP}, {"velsor", SIGINT, 128 + SIGINT},
  };
  WriteBoard(SmallBoard(), Directory.Path);
  const std::string text = At("TEXT");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + strsignal(c.Signal));
    // Stopped with its temporary file beside the old bulletin: before the rename.
    const std::optional<BackgroundProcess> run = StopAtItsTemporaryFile(
        ProcessRun(c.Program, {"TOPDL"}, Directory.Path), Directory.Path, text, ".TOPDL.ANS.kavro-",
        [&](pid_t) { return Entries(text).size() == 2; }, [&] { WriteWholeFile(text + "/TOPDL.ANS", kPreviousBulletin); });
    ASSERT_TRUE(run) << "no attempt stopped the program while it wrote";
    kill(run->Pid, c.Signal);
    kill(run->Pid, SIGCONT);
    EXPECT_EQ(WaitForEnd(run->Pid), c.Status);
    EXPECT_EQ(Entries(text), std::set<std::string>{"TOPDL.ANS"}) << "the temporary file is removed";
    EXPECT_EQ(ReadWholeFile(text + "/TOPDL.ANS"), kPreviousBulletin);
  }
}

TEST_F(InterruptTest, CtrlBreakDuringALongScan) {
  // Every one of the areas shares one list of 500 files, so each shows its
  // name on row 5 and the whole scan would take seconds.
  constexpr size_t kAreas = 40000;
  std::vector<BoardFile> files;
  for (int i = 0; i < 500; ++i) files.push_back(File("BUSY" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(i), "Busy"));
  WriteBoard(BoardOf({Area("Busy Area", "BUSY", std::move(files))}), Directory.Path);
  WriteFileBytes(At("DATA/FAREAS.DAT"), RepeatedAreaTable(kAreas, EncodeFileAreaRecord("Busy Area", "BUSY", kDefaultAreaDirPath), {}));
  WriteWholeFile(At("TEXT/TOPDL.ANS"), kPreviousBulletin);

  const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(inotify, 0);
  ASSERT_GE(inotify_add_watch(inotify, At("AREAS").c_str(), IN_OPEN), 0);
  const BackgroundProcess run = StartProcess(ProcessRun("kavro", {"TOPDL"}, Directory.Path), Directory.Path);
  // The second open of the list: the first area's name is on the screen by
  // then, however slowly the program runs (under an emulator, say).
  const bool scanning = AwaitNamedEvent(inotify, "BUSY.FA", std::chrono::seconds(20), 2);
  close(inotify);
  ASSERT_TRUE(scanning);
  kill(run.Pid, SIGINT);
  EXPECT_EQ(WaitForEnd(run.Pid), 255);
  const std::string transcript = ReadWholeFile(run.OutPath);
  // "^C" stands where the cursor was on the progress row: after the area's
  // name, or over it where the break came while the name was drawn again.
  const size_t reading = transcript.find("\n Reading... ");
  ASSERT_NE(reading, std::string::npos) << transcript;
  const std::string row = transcript.substr(reading + 1, transcript.find('\n', reading + 1) - reading - 1);
  EXPECT_NE(row.find("^C"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("Writing"), std::string::npos) << "the scan was cut short";
  EXPECT_EQ(transcript.find("Elapsed"), std::string::npos);
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
  EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), kPreviousBulletin);
}

}  // namespace
