// kavro on boards with damage that the run tolerates, and with exclusion
// entries that name no area: status 0, the bulletin, and one warning line
// on standard error for each.
#include "bbsfiles/board_writer.h"
#include "support/damaged_board.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      // 1000 entries excluding ONE, then TWO at line 1001: left out, so TWO stays ranked
      {"an exclusion list past its 1000 entries",
       [](Board& b) {
         std::string list;
         for (int line = 1; line <= 1000; ++line) list += "ONE\r\n";
         b.ExclusionBytes = BytesOf(list + "TWO\r\nTWO\r\n");
       },
       "kavro: warning: EXCLUDE.KVR line 1001: \"TWO\" and any lines after it are left out: the list holds at most "
       "1000 entries"},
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

// A ROOTNAME that will not work: the run goes on and says so after it, one
// line for the name and one for a bulletin it had to create; a DOS device
// name is refused before anything is read or written.
TEST(WarningsRun, RootNamesThatWillNotWorkAreTold) {
  const std::string created = "a bulletin that was not there before: if the BBS shows another one, check the ROOTNAME";
  const std::string notDos =
      "is no DOS base name (at most 8 characters, no blank, dot, control character or any of \"*+,/:;<=>?[\\]|): DOS "
      "shows the bulletin ";
  const std::string deviceLine = " DOS device name, not a file name: give the bulletin another ROOTNAME";
  const bool windows = RunsWindowsPrograms();
  struct Case {
    const char* Program;
    const char* RootName;
    int Status;
    std::string Named;    // the warning about the name (after "PROGRAM: warning: "), or ""
    std::string Created;  // the bulletin told as created (stored path and host path), or ""
  };
  const Case cases[] = {
      // yesterday's bulletin replaced: not a word
      {"kavro", "TOPDL", 0, "", ""},
      // a typo: the bulletin is new
      {"kavro", "TOPDLL", 0, "", "\"TEXT\\TOPDLL.ANS\" (TEXT/TOPDLL.ANS)"},
      // an option meant, short and long
      {"kavro", "-h", 0,
       "the ROOTNAME \"-h\" begins with \"-\": it was taken as the bulletin's name, not as an option (kavro --help "
       "lists them)",
       "\"TEXT\\-h.ANS\" (TEXT/-h.ANS)"},
      {"velsor", "--dry-run", 0,
       "the ROOTNAME \"--dry-run\" begins with \"-\": it was taken as the bulletin's name, not as an option (velsor "
       "--help lists them)",
       "\"TEXT\\--dry-run.ANS\" (TEXT/--dry-run.ANS)"},
      // the header switch in the first place
      {"kavro", "/A", 0,
       "the ROOTNAME \"/A\" was taken as the bulletin's name; the plain header's switch goes after the name: kavro "
       "TOPDL /A",
       "\"TEXT\\/A.ANS\" (TEXT/A.ANS)"},
      // the extension typed, in either case: TOPDL.ANS.ANS, and what to type instead
      {"kavro", "TOPDL.ANS", 0,
       "the ROOTNAME \"TOPDL.ANS\" is no DOS base name: leave out the .ANS, as in kavro TOPDL (DOS shows the bulletin "
       "\"TOPDL.ANS.ANS\" only under a shortened name or not at all)",
       "\"TEXT\\TOPDL.ANS.ANS\" (TEXT/TOPDL.ANS.ANS)"},
      {"velsor", "Top.ans", 0,
       "the ROOTNAME \"Top.ans\" is no DOS base name: leave out the .ANS, as in velsor Top (DOS shows the bulletin "
       "\"Top.ans.ANS\" only under a shortened name or not at all)",
       "\"TEXT\\Top.ans.ANS\" (TEXT/Top.ans.ANS)"},
      // longer than 8 characters: TOPDOW~1.ANS on DOS
      {"kavro", "TOPDOWNLOADS", 0,
       "the ROOTNAME \"TOPDOWNLOADS\" " + notDos + "\"TOPDOWNLOADS.ANS\" only under a shortened name or not at all",
       "\"TEXT\\TOPDOWNLOADS.ANS\" (TEXT/TOPDOWNLOADS.ANS)"},
      // a character that DOS refuses and the other hosts take
      {"kavro", "TOP+DL", 0, "the ROOTNAME \"TOP+DL\" " + notDos + "\"TOP+DL.ANS\" only under a shortened name or not at all",
       "\"TEXT\\TOP+DL.ANS\" (TEXT/TOP+DL.ANS)"},
      // not devices: COM0, LPT10
      {"kavro", "COM0", 0, "", "\"TEXT\\COM0.ANS\" (TEXT/COM0.ANS)"},
      {"kavro", "LPT10", 0, "", "\"TEXT\\LPT10.ANS\" (TEXT/LPT10.ANS)"},
      // the devices of DOS, in any case, before the first dot, trailing dots ignored
      {"kavro", "CON", 5, "", ""},
      {"kavro", "nul", 5, "", ""},
      {"kavro", "Com1.TXT", 5, "", ""},
      {"kavro", "lpt9", 5, "", ""},
      {"kavro", "aux..", 5, "", ""},
      {"velsor", "CLOCK$", 5, "", ""},
      {"velsor", "PRN", 5, "", ""},
      // Windows' console devices: refused there, a plain name elsewhere
      {"kavro", "CONOUT$", windows ? 5 : 0, "", windows ? "" : "\"TEXT\\CONOUT$.ANS\" (TEXT/CONOUT$.ANS)"},
  };
  TemporaryDirectory directory;
  WriteBoard(SmallBoard(), directory.Path);
  const std::string text = directory.Path + "/TEXT";
  WriteWholeFile(text + "/TOPDL.ANS", "yesterday's bulletin");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + c.RootName);
    const std::set<std::string> before = Entries(text);
    const ProcessResult result = RunProcess(ProcessRun(c.Program, {c.RootName}, directory.Path));
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    const std::string warning = std::string(c.Program) + ": warning: ";
    if (c.Status == 0) {
      std::string err;
      if (!c.Named.empty()) err += warning + c.Named + "\n";
      if (!c.Created.empty()) err += AsTheProgramsSayIt(warning + "created " + c.Created + ", " + created) + "\n";
      EXPECT_EQ(result.Err, err);
      EXPECT_NE(result.Out.find(" done."), std::string::npos) << result.Out;
      EXPECT_EQ(Entries(text).size(), before.size() + (c.Created.empty() ? 0 : 1));
      continue;
    }
    // Refused after the banner through the error path: the error line, the
    // plain line naming the ROOTNAME, and nothing read or written.
    const bool kavro = std::string(c.Program) == "kavro";
    const std::string errorLine = kavro ? "Runtime error 005 at 0001:0080." : "Runtime error 5 at 00010080 in thread 1.";
    EXPECT_NE((kavro ? result.Out : result.Err).find(errorLine), std::string::npos) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Kavro Top Download Listings"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.find("Reading"), std::string::npos) << result.Out;
    // No warning besides: the name is refused, not told of.
    const std::string plainLine =
        std::string(c.Program) + ": cannot create \"" + c.RootName + ".ANS\": \"" + c.RootName + "\" is a" + deviceLine + "\n";
    EXPECT_EQ(result.Err, kavro ? plainLine : errorLine + "\n" + plainLine);
    EXPECT_EQ(Entries(text), before);
  }
}

}  // namespace
