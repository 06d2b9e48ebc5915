// kavro on boards with damage that the run tolerates, and with exclusion
// entries that name no area: status 0, the bulletin, and one warning line
// on standard error for each.
#include "bbsfiles/board_writer.h"
#include "support/damaged_board.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The warning as the programs run say it: the Windows programs use a stored
// path as it stands, so they add no host path in parentheses (" (AREAS/X.FA)").
std::string AsTheProgramsSayIt(std::string warning) {
  if (!RunsWindowsPrograms()) return warning;
  for (size_t open = warning.find(" ("); open != std::string::npos; open = warning.find(" (", open)) {
    const size_t close = warning.find(')', open);
    if (close != std::string::npos && warning.find('/', open) < close)
      warning.erase(open, close + 1 - open);
    else
      open += 2;
  }
  return warning;
}

TEST(WarningsRun, ToleratedDamageIsToldOnALineEach) {
  struct Case {
    const char* What;
    void (*Damage)(Board&);
    std::string Warning;  // the whole line
  };
  const Case cases[] = {
      {"FAREAS.DAT ends in a partial record", [](Board& b) { b.AreaTableTail = Bytes(200, 0x41); },
       "kavro: warning: \"DATA\\FAREAS.DAT\" (DATA/FAREAS.DAT) ends in a partial record: the 200 bytes after its 2 "
       "whole records of 411 bytes are left out"},
      {"a .FA ends in a partial record", [](Board& b) { b.Areas[1].ListTail = Bytes(50, 0x42); },
       "kavro: warning: \"AREAS\\TWO.FA\" (AREAS/TWO.FA) ends in a partial record: the 50 bytes after its 1 whole "
       "record of 93 bytes are left out"},
      {"a missing .FAD", [](Board& b) { b.Areas[1].WriteDescriptions = false; },
       "kavro: warning: no description for \"B.ZIP\": \"AREAS\\TWO.FAD\" (AREAS/TWO.FAD) is missing"},
      {"an entry of another name", [](Board& b) { b.Areas[1].Files[0].EntryName = "B\x1B[2J"; },
       "kavro: warning: no description for \"B.ZIP\": the entry at byte 0 of \"AREAS\\TWO.FAD\" (AREAS/TWO.FAD) names "
       "\"B\\x1B[2J\""},
      {"an exclusion entry that names no area",
       [](Board& b) { b.ExclusionBytes = BytesOf("one\nTWO.FA\n"); },
       "kavro: warning: EXCLUDE.KVR line 2: \"TWO.FA\" names no file area of FAREAS.DAT; write the area's file name "
       "without \".FA\": TWO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory directory;
    const ProcessResult result = RunOnDamagedBoard(directory.Path, c.Damage);
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(result.Err, AsTheProgramsSayIt(c.Warning) + "\n");
    EXPECT_NE(result.Out.find(" done."), std::string::npos) << result.Out;
    EXPECT_NE(ReadWholeFile(directory.Path + "/TEXT/TOPDL.ANS").find("B.ZIP"), std::string::npos);
  }
}

}  // namespace
