// Whole runs in this process with the read-ahead off and always on: the
// same screen, bulletin, warnings and status, also where a list is missing,
// is a directory or shrinks while the run reads the board.
#include "bbsfiles/board_writer.h"
#include "platform/console.h"
#include "platform/read_ahead.h"
#include "platform/read_ahead_testing.h"
#include "support/in_process_run.h"
#include "support/process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kAreas = 150;
constexpr int kDamagedArea = 80;  // far enough in for the read-ahead to have passed it

// The list that the observer cuts to two records once the scan shows its
// area on row 5, that is after the list was opened and measured.
std::string ShrinkingList;
bool Shrunk = false;

void CutListWhenItsAreaIsShown() {
  if (ShrinkingList.empty() || Shrunk) return;
  std::string row;
  for (const ScreenCell& cell : Screen().Cells[4]) row += static_cast<char>(cell.Character);
  if (row.find("Reading... Area " + std::to_string(kDamagedArea) + " ") == std::string::npos) return;
  std::filesystem::resize_file(ShrinkingList, 2 * 93);
  Shrunk = true;
}

const ConsoleObserver kShrinker{[] {}, CutListWhenItsAreaIsShown};

InProcessRun RunInProcess(void (*damage)(Board&, const std::string&), bool shrinks, ReadAheadMode mode) {
  TemporaryDirectory directory;
  Board board = NumberedAreas(kAreas, 10);
  damage(board, directory.Path);
  WriteBoard(board, directory.Path);
  ShrinkingList = shrinks ? directory.Path + "/AREAS/" + NumberedAreaFileName(kDamagedArea) + ".FA" : "";
  Shrunk = false;
  SetReadAheadMode(mode);
  SetConsoleObserver(&kShrinker);
  InProcessRun outcome = RunKavroInProcess(directory.Path);
  SetConsoleObserver(nullptr);
  SetReadAheadMode(ReadAheadMode::Auto);
  ShrinkingList.clear();
  return outcome;
}

TEST(ReadAheadRun, OnAndOffGiveTheSameRun) {
  struct Case {
    const char* What;
    void (*Damage)(Board&, const std::string&);
    bool Shrinks;
    int Status;
  };
  const Case cases[] = {
      {"sound board", [](Board&, const std::string&) {}, false, 0},
      {"a missing list", [](Board& b, const std::string&) { b.Areas[kDamagedArea].WriteList = false; }, false, 2},
      {"a list that is a directory",
       [](Board& b, const std::string& dir) {
         b.Areas[kDamagedArea].WriteList = false;
         std::filesystem::create_directories(dir + "/AREAS/" + NumberedAreaFileName(kDamagedArea) + ".FA");
       },
       false, 5},
      {"a list that shrinks during the run", [](Board&, const std::string&) {}, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    InProcessRun outcomes[2];
    const ReadAheadMode modes[2] = {ReadAheadMode::Off, ReadAheadMode::Always};
    for (int i = 0; i < 2; ++i) {
      outcomes[i] = RunInProcess(c.Damage, c.Shrinks, modes[i]);
      EXPECT_EQ(Shrunk, c.Shrinks);
      // Always on, the scan offered the lists ahead of it (the helpers
      // took them or were left behind).
      const ReadAheadCounts counts = ReadAheadTotals();
      if (modes[i] == ReadAheadMode::Always) {
        EXPECT_GE(counts.Fetched + counts.Refused + counts.Dropped, 60u);
      }
    }
    EXPECT_EQ(outcomes[0].Status, c.Status);
    EXPECT_EQ(outcomes[1].Status, outcomes[0].Status);
    EXPECT_EQ(outcomes[1].Screen, outcomes[0].Screen);
    EXPECT_EQ(outcomes[1].Warnings, outcomes[0].Warnings);
    EXPECT_EQ(outcomes[1].Bulletin, outcomes[0].Bulletin);
    EXPECT_EQ(outcomes[0].Bulletin.empty(), c.Status != 0);
  }
}

}  // namespace
