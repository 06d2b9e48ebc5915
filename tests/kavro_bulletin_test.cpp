// kavro and velsor writing the bulletin on fixture boards, judged by the
// bulletin they leave and the console rows they show.
#include "bulletin/panels.h"
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>

namespace {

// The description column is 45 characters wide, and shorter texts are padded to that: the 38
// characters of the OFFLINE.ZIP text are followed by 7 blanks. A row without a description is this
// constant alone.
const std::string kBlanks45(45, ' ');

// The table that SmallBoard gives, every row with its line end.
const std::string kSmallBoardTable =
    "|08\xDA[ |07#|08]\xC4[|07FileName    |08]\xC4[|07#/D/L's|08]\xC4\xC4[|07|07File Description" +
    std::string(29, ' ') + "|08]\r\n" +
    "\xC3[|07 1|08]\xC4[|15OFFLINE.ZIP|08]\xC4[|15  40000|08]\xC4\xC4[|15An offline mail reader for slow nights" +
    std::string(7, ' ') + "|08]\r\n" +
    "\xC3[|07 2|08]\xC4[|15MOONBASE.ZIP|08]\xC4[|15    300|08]\xC4\xC4[|15Moon base door game, full version" +
    std::string(12, ' ') + "|08]\r\n" +
    "\xC3[|07 3|08]\xC4[|15READ.ME|08]\xC4[|15     12|08]\xC4\xC4[|15Read this first" + std::string(30, ' ') +
    "|08]\r\n" +
    "\xC3[|07 4|08]\xC4[|15NOTES.TXT|08]\xC4[|15      1|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n" +
    "\xC3[|07 5|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n" +
    "\xC3[|07 6|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n" +
    "\xC3[|07 7|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n" +
    "\xC3[|07 8|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n" +
    "\xC3[|07 9|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n" +
    "\xC0[|0710|08]\xC4[|15|08]\xC4[|15      0|08]\xC4\xC4[|15" + kBlanks45 + "|08]\r\n";

// The last line gets its CR LF too, so the result can stand directly between "~SC\r\n" and the
// table, whose rows carry their own line ends.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The transcript's row (from 1), empty when the screen ended above it.
std::string Row(const ProcessResult& result, size_t row) {
  // An empty result stands both for a blank row and for output that stopped earlier, so a check
  // against "" alone does not prove that the row was printed.
  const std::vector<std::string> rows = SplitLines(result.Out, "\n");
  return row <= rows.size() ? rows[row - 1] : "";
}

// A board in a fresh directory and runs of the programs on it.
class BulletinRun : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  void Write(const Board& board) { WriteBoard(board, Directory.Path); }
  // Takes host paths with forward slashes, unlike the backslashes in the board's own paths and in
  // the console rows.
  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }
  ProcessResult Run(std::vector<std::string> arguments, const std::string& program = "kavro",
                    long fileSizeLimit = -1) {
    ProcessRun run(program, std::move(arguments), Directory.Path);
    // Stays at -1 except in the failed write test, which passes a limit to make the program run
    // out of room.
    run.FileSizeLimit = fileSizeLimit;
    return RunProcess(run);
  }

  // The header lines of a bulletin: between "~SC" and the table's title row.
  static std::vector<std::string> Header(const std::string& bulletin) {
    std::vector<std::string> lines = SplitLines(bulletin, "\r\n");
    // Finds the title row by its first four bytes, so a header line must not begin with the same
    // ones. With the four lines of the plain frame it stops at index 5.
    size_t title = 0;
    while (title < lines.size() && lines[title].rfind("|08\xDA", 0) != 0) ++title;
    // Without "~SC" in front or a title row the result is empty. The test for no lines must come
    // first, because lines[0] is read next. Past this check title is at least 1, which keeps the
    // range below valid.
    if (lines.empty() || lines[0] != "~SC" || title == lines.size()) return {};
    return {lines.begin() + 1, lines.begin() + static_cast<long>(title)};
  }

  // The panel number whose lines the header is, 0 if none.
  static int PanelOf(const std::vector<std::string>& header) {
    // The whole header has to equal a panel's lines; one different byte or one line more or less
    // gives 0.
    for (int panel = kFirstPanel; panel <= kLastPanel; ++panel)
      if (PanelLines(panel) == header) return panel;
    return 0;
  }
};

TEST_F(BulletinRun, CompleteRunWritesTheBulletinByteForByte) {
  Write(SmallBoard());
  const std::string expected = "~SC\r\n" + Joined(PlainFrameLines()) + kSmallBoardTable;
  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    // Removes what the previous program wrote, so that velsor cannot pass on the bulletin that
    // kavro left.
    std::filesystem::remove(At("TEXT/TOPDL.ANS"));
    const ProcessResult result = Run({"TOPDL", "/A"}, program);
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), expected);
    // The set holds the bulletin alone, so a temporary file left beside it fails the test.
    EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});

    EXPECT_EQ(Row(result, 4), "");
    EXPECT_EQ(Row(result, 5), " Reading... Door Games");
    EXPECT_EQ(Row(result, 6), " Writing TEXT\\TOPDL.ANS... done.");
    // The time differs from run to run, so only its form is matched: digits, a point and two
    // decimals.
    EXPECT_TRUE(std::regex_match(Row(result, 7), std::regex(R"( Elapsed Time\.\.\. \d+\.\d\d seconds\.)")))
        << Row(result, 7);
    EXPECT_EQ(Row(result, 8), "");
    EXPECT_EQ(Row(result, 9).size(), 38u);
    EXPECT_EQ(Row(result, 9)[0], ' ');
  }
}

// The console shows "weeklytopten" as WEEKLYTO, its first eight letters in capitals, while the
// name on disk keeps its length and case and gains ".ANS".
TEST_F(BulletinRun, ConsoleShowsEightUpperCasedCharactersAndTheFileKeepsTheName) {
  Write(SmallBoard());
  const ProcessResult result = Run({"weeklytopten", "/a"});
  EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(Row(result, 6), " Writing TEXT\\WEEKLYTO.ANS... done.");
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"weeklytopten.ANS"});
  EXPECT_EQ(ReadWholeFile(At("TEXT/weeklytopten.ANS")), "~SC\r\n" + Joined(PlainFrameLines()) + kSmallBoardTable);
}

TEST_F(BulletinRun, TextPathWithoutItsSeparatorIsGluedToTheName) {
  Board board = SmallBoard();
  board.TextPath = "TEXT";
  Write(board);
  const ProcessResult result = Run({"TOPDL", "/A"});
  EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(Row(result, 6), " Writing TEXTTOPDL.ANS... done.");
  EXPECT_TRUE(std::filesystem::exists(At("TEXTTOPDL.ANS")));
  EXPECT_FALSE(std::filesystem::exists(At("TEXT/TOPDL.ANS")));
}

TEST_F(BulletinRun, OnlyASecondParameterOfSlashAGivesThePlainFrame) {
  Write(SmallBoard());
  struct Case {
    std::vector<std::string> Arguments;
    // False means that one of the quotation panels is expected as the header in place of the plain
    // frame.
    bool Plain;
  };
  const Case cases[] = {
      {{"TOPDL", "/a"}, true},          // small letter
      {{"TOPDL", "/A"}, true},          // capital letter
      {{"TOPDL", "/A "}, true},         // the blank only separates words
      {{"TOPDL", "-A"}, false},         // minus in place of the slash
      {{"TOPDL", "A"}, false},          // the bare letter
      {{"TOPDL", "/AB"}, false},        // further letters
      {{"TOPDL", "X", "/A"}, false},    // third place counts for nothing
      {{"TOPDL"}, false},               // absent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Arguments));
    const ProcessResult result = Run(c.Arguments);
    // The cases share one board and overwrite one file. A failed run has to stop the test here, or
    // the bulletin of the case before would be judged.
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const std::string bulletin = ReadWholeFile(At("TEXT/TOPDL.ANS"));
    const std::vector<std::string> header = Header(bulletin);
    if (c.Plain) {
      EXPECT_EQ(header, PlainFrameLines());
    } else {
      // Any panel will do, since the test does not fix which one a run takes.
      EXPECT_NE(PanelOf(header), 0) << "the header is no quotation panel";
    }
    // Compared from the end of the file, so the length of the header does not matter.
    EXPECT_EQ(bulletin.substr(bulletin.size() - kSmallBoardTable.size()), kSmallBoardTable);
  }
}

TEST_F(BulletinRun, MissingTextDirectoryEndsWithPathNotFound) {
  Board board = SmallBoard();
  board.CreateTextDirectory = false;
  Write(board);
  // Taken after the board is written, so the comparison at the end shows that the run added
  // nothing, not even the missing directory.
  const std::set<std::string> before = Entries(Directory.Path);
  const ProcessResult result = Run({"TOPDL", "/A"});
  EXPECT_EQ(result.Status, 3);
  // The row ends at the dots: "done." is absent because the file could not be created.
  EXPECT_EQ(Row(result, 6), " Writing TEXT\\TOPDL.ANS...");
  EXPECT_EQ(result.Out.find("Elapsed"), std::string::npos);
  EXPECT_EQ(Entries(Directory.Path), before);
}

// The table alone takes 1080 bytes, so a limit of 600 stops the run partway through the output.
// The old bulletin is written once, before the loop; velsor therefore starts from what kavro's
// failed run left.
TEST_F(BulletinRun, FailedWriteLeavesThePreviousBulletinAndNoStrayFile) {
  Write(SmallBoard());
  const std::string previous = "~SC\r\nyesterday's good bulletin\r\n";
  WriteWholeFile(At("TEXT/TOPDL.ANS"), previous);
  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    // Room for the header but not for the table.
    const ProcessResult result = Run({"TOPDL", "/A"}, program, 600);
    EXPECT_EQ(result.Status, 101) << result.Out << result.Err;
    EXPECT_EQ(Row(result, 6), " Writing TEXT\\TOPDL.ANS...");
    EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), previous);
    EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
  }
}

TEST_F(BulletinRun, NewBulletinReplacesTheOldOneWithItsPermissions) {
  Write(SmallBoard());
  WriteWholeFile(At("TEXT/TOPDL.ANS"), "old");
  // Set explicitly after the file is made, so the mode does not depend on the umask of the test
  // run.
  ASSERT_EQ(chmod(At("TEXT/TOPDL.ANS").c_str(), 0640), 0);
  const ProcessResult result = Run({"TOPDL", "/A"});
  EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), "~SC\r\n" + Joined(PlainFrameLines()) + kSmallBoardTable);
  if (RunsWindowsPrograms()) return;  // Windows files have no permission bits to keep
  struct stat info {};
  ASSERT_EQ(stat(At("TEXT/TOPDL.ANS").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A file name may have 255 bytes on the usual Linux file systems. 250 letters with ".ANS" make 254
// and fit; a last path part of 250 glued to "TOPDL.ANS" makes 259, as does a RootName of 255 with
// its extension. Each case makes its own board, hence no fixture.
TEST(BulletinPaths, TooLongForTheHostArePathNotFound) {
  const std::string long250(250, 'T');
  const struct {
    const char* What;
    std::string TextPath;
    std::string RootName;
    int Status;
  } cases[] = {
      // TEXT\ and a last part that, with the name, is longer than a name may be
      {"TextPath of 255", "TEXT\\" + long250, "TOPDL", 3},
      {"TextPath of 255 and RootName of 200", "TEXT\\" + long250, std::string(200, 'R'), 3},
      {"RootName of 255", "TEXT\\", std::string(255, 'R'), 3},
      // the longest name the host takes is written, its temporary name cut
      {"RootName of 250", "TEXT\\", std::string(250, 'R'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory board;
    Board fixture = SmallBoard();
    fixture.TextPath = c.TextPath;
    // The board writer is kept from making a directory out of the long TextPath; the test makes
    // plain TEXT itself further down.
    fixture.CreateTextDirectory = false;
    WriteBoard(fixture, board.Path);
    std::filesystem::create_directories(board.Path + "/TEXT");
    const std::set<std::string> before = Entries(board.Path + "/TEXT");
    const ProcessResult result = RunProcess(ProcessRun("kavro", {c.RootName, "/A"}, board.Path));
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    if (c.Status == 0) {
      // Equality with a single name also shows that the temporary file is gone.
      EXPECT_EQ(Entries(board.Path + "/TEXT"), std::set<std::string>{c.RootName + ".ANS"});
    } else {
      EXPECT_NE(result.Out.find("Runtime error 003"), std::string::npos) << result.Out;
      // A missing directory ends with status 3 as well, so the host's reason is checked to prove
      // that the length was the cause.
      EXPECT_NE(result.Err.find(ReasonText(ENAMETOOLONG)), std::string::npos) << result.Err;
      EXPECT_EQ(Entries(board.Path + "/TEXT"), before) << "nothing is written";
      EXPECT_EQ(result.Out.find(" done."), std::string::npos);
    }
  }
}

}  // namespace
