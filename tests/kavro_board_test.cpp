// kavro run on fixture boards as a sysop's board may be: the configuration,
// the paths built from the stored fields, the exclusion list, files that
// are missing or damaged, fields at their limits and very large boards.
#include "bbsfiles/board_writer.h"
#include "support/damaged_board.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The directory fault test puts these bytes in TEXT/TOPDL.ANS before its run and compares them
// after it, so a bulletin that was truncated, replaced or removed by a failed run shows up.
const std::string kPreviousBulletin = "~SC\r\nyesterday's good bulletin\r\n";

std::string CountText(unsigned count) {
  // Seven columns and the terminating NUL fill the buffer exactly, so 40000 becomes two blanks and
  // five digits. snprintf would cut a number of more than seven digits, but a 16-bit download
  // count has at most five.
  char text[8];
  std::snprintf(text, sizeof text, "%7u", count);
  return text;
}

// The part of a bulletin's table row that names the file, its count and
// its description.
std::string RowBody(const std::string& fileName, unsigned count, const std::string& description) {
  std::string fitted = description;
  // resize does both jobs of the fixed 45-column cell: a shorter description is padded with blanks
  // and a longer one is cut.
  fitted.resize(45, ' ');
  return "[|15" + fileName + "|08]\xC4[|15" + CountText(count) + "|08]\xC4\xC4[|15" + fitted + "|08]";
}

// The bulletin's rows that start with a rank ("\xC3[" or "\xC0["), in order.
std::vector<std::string> TableRows(const std::string& bulletin) {
  std::vector<std::string> rows;
  // A prefix test with rfind at position 0 keeps just the ranked rows. Slots without a file carry
  // a rank too, so callers expect ten rows even from a board with fewer files.
  for (const std::string& line : SplitLines(bulletin, "\r\n"))
    if (line.rfind("\xC3[", 0) == 0 || line.rfind("\xC0[", 0) == 0) rows.push_back(line);
  return rows;
}

// A board in a fresh directory and runs of kavro on it.
class BoardFaultTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so boards of different tests do not meet
  // in one directory.
  TemporaryDirectory Directory;

  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }
  ProcessResult Run(std::vector<std::string> arguments = {"TOPDL", "/A"}, const std::string& program = "kavro") {
    return RunProcess(ProcessRun(program, std::move(arguments), Directory.Path));
  }
};


// A normal run in the board's directory.
ProcessResult RunKavro(const std::string& directory,
                       std::vector<std::pair<std::string, std::string>> environment = {}) {
  // Unlike the fixture's Run, this passes no /A and lets the caller add environment entries, which
  // the mapped drive test needs.
  ProcessRun run("kavro", {"TOPDL"}, directory);
  run.Environment = std::move(environment);
  return RunProcess(run);
}

class BoardRunTest : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;
};

Board OneAreaBoard() { return BoardOf({Area("Utilities", "UTILS", {File("UTIL.ZIP", 5, "A tool")})}); }

// The three cases put the record at 8611 and 8662 bytes or leave it out: a short read ends with
// 100, a missing file with 2, and surplus bytes at the end do no harm.
TEST_F(BoardRunTest, ConfigurationFile) {
  struct Case {
    const char* What;
    bool Write;
    int ExtraBytes;  // added to (or taken from) the 8612 bytes of the record
    int Status;
  };
  const Case cases[] = {
      {"missing", false, 0, 2},
      {"one byte short", true, -1, 100},
      {"longer", true, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case gets its own directory, so a file that an earlier case wrote cannot stand in for
    // one that this case leaves out.
    TemporaryDirectory fresh;
    Board board = OneAreaBoard();
    board.WriteConfig = c.Write;
    Bytes config = EncodeConfigRecord(board.DataPath, board.TextPath);
    // The sum is made in int because ExtraBytes may be negative. With -1 resize drops the last
    // byte; with 50 it appends bytes of 0x5A.
    config.resize(static_cast<size_t>(static_cast<int>(config.size()) + c.ExtraBytes), 0x5A);
    board.ConfigBytes = config;
    WriteBoard(board, fresh.Path);
    const ProcessResult result = RunKavro(fresh.Path);
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Kavro Top Download Listings"), std::string::npos) << "the banner comes first";
    // Both sides are booleans: the scan has to start in the case that succeeds and must not start
    // in the two that fail.
    EXPECT_EQ(result.Out.find("Reading... ") != std::string::npos, c.Status == 0);
  }
}

TEST_F(BoardRunTest, DataPathWithoutItsSeparatorIsNotMended) {
  Board board = OneAreaBoard();
  board.DataPath = "DATA";
  WriteBoard(board, Directory.Path);
  const ProcessResult result = RunKavro(Directory.Path);
  EXPECT_EQ(result.Status, 2) << result.Out;  // DATAFAREAS.DAT does not exist
  EXPECT_NE(result.Out.find("Runtime error 002"), std::string::npos) << result.Out;
}

// The stored paths, the list's name and the names on disk all differ in case, so the run succeeds
// only if directories and file names alike are matched without regard to case.
TEST_F(BoardRunTest, DosPathsThroughAMappedDriveInAnotherCase) {
  Board board = OneAreaBoard();
  board.DataPath = "c:\\bbs\\Data\\";
  board.AreaTableHostDirectory = DriveDirectory('C') + "/BBS/DATA";
  board.TextPath = "C:\\BBS\\TEXT\\";
  board.Areas[0].AreaDirPath = "C:\\Bbs\\Files\\";
  board.Areas[0].AreaFileName = "utils";
  board.Areas[0].HostDirectory = DriveDirectory('C') + "/BBS/FILES";
  const std::string files = Directory.Path + "/" + DriveDirectory('C') + "/BBS/FILES/";
  WriteBoard(board, Directory.Path);
  // WriteBoard names both files after the lower-case AreaFileName, so they can be renamed only
  // after it. The list and its descriptions get different spellings, which makes each lookup find
  // its own match.
  std::filesystem::rename(files + "utils.FA", files + "UTILS.FA");
  std::filesystem::rename(files + "utils.FAD", files + "Utils.fad");

  const ProcessResult result = RunKavro(Directory.Path, {DriveMapping('C', Directory.Path)});
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("Reading... Utilities"), std::string::npos) << result.Out;
  const std::string bulletin = ReadWholeFile(Directory.Path + "/" + DriveDirectory('C') + "/BBS/TEXT/TOPDL.ANS");
  EXPECT_NE(bulletin.find("A tool"), std::string::npos) << "the description file was found";
}

TEST_F(BoardRunTest, ExclusionList) {
  struct Case {
    const char* What;
    std::string Exclusions;
    bool GamesListed;  // the games area's list exists
    int Status;
    bool GamesShown;
  };
  const Case cases[] = {
      {"no list", "", true, 0, true},
      {"games excluded", "UTILS \r\nGAMES\r\n", true, 0, false},
      {"other case excludes too", "games\r\n", true, 0, false},
      {"a list saved with LF line ends", "UTILS\n  GAMES \n", true, 0, false},
      {"an excluded area's list must exist", "GAMES", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory fresh;
    // Three files compete for ten slots, so DOOM.ZIP is in the bulletin whenever its area is
    // counted, and its absence can only come from the exclusion.
    Board board = BoardOf({Area("Utilities", "UTILS", {File("UTIL.ZIP", 5)}), Area("Games", "GAMES", {File("DOOM.ZIP", 9)}),
                           Area("Last area", "LAST", {File("LAST.ZIP", 1)})});
    board.Areas[1].WriteList = c.GamesListed;
    if (!c.Exclusions.empty()) board.ExclusionBytes = BytesOf(c.Exclusions);
    WriteBoard(board, fresh.Path);
    const ProcessResult result = RunKavro(fresh.Path);
    EXPECT_EQ(result.Status, c.Status) << result.Out;
    // A failed run has no bulletin to read. The empty text then holds no DOOM.ZIP, which agrees
    // with GamesShown being false in that case.
    const std::string bulletin = c.Status == 0 ? ReadWholeFile(fresh.Path + "/TEXT/TOPDL.ANS") : "";
    EXPECT_EQ(bulletin.find("DOOM.ZIP") != std::string::npos, c.GamesShown);
  }
}



size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t count = 0;
  // The search resumes one byte after each hit, so overlapping hits count too: "aa" stands twice
  // in "aaa".
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(RankingRunTest, FailuresEndTheRunWithTheirCode) {
  struct Case {
    const char* What;
    // A plain function pointer is enough because the lambdas below capture nothing; one with a
    // capture would not convert.
    void (*Damage)(Board&);
    int Status;
  };
  // The codes tell the causes apart: 2 for a missing file, 3 for a missing directory, 100 for a
  // read that gets too few bytes. A missing .FAD does not end the run, while one that exists but
  // is too short does.
  const Case cases[] = {
      {"missing FAREAS.DAT", [](Board& b) { b.WriteAreaTable = false; }, 2},
      {"missing list", [](Board& b) { b.Areas[1].WriteList = false; }, 2},
      {"missing list directory",
       [](Board& b) {
         // The area record names NOWHERE while the files go to ELSEWHERE, so the stored path leads
         // to a directory that is not there.
         b.Areas[1].AreaDirPath = "NOWHERE\\";
         b.Areas[1].HostDirectory = "ELSEWHERE";
       },
       3},
      {"missing .FAD of a winner: a warning", [](Board& b) { b.Areas[1].WriteDescriptions = false; }, 0},
      {"12 bytes at a winner's offset", [](Board& b) { b.Areas[1].DescriptionBytes = Bytes(12, 0); }, 100},
      {"offset beyond the .FAD", [](Board& b) { b.Areas[1].Files[0].DescriptionOffset = 1 << 20; }, 100},
      {"sound board", [](Board&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory directory;
    const ProcessResult result = RunOnDamagedBoard(directory.Path, c.Damage);
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    // This also fixes an order: the descriptions have to be read before "Writing " is printed, or
    // the two cases with a bad .FAD would show it.
    EXPECT_EQ(result.Out.find("Writing ") != std::string::npos, c.Status == 0) << "no bulletin after a failure";
  }
}

TEST(RankingRunTest, SmallBoardsGetTheirBulletin) {
  struct Case {
    const char* What;
    Board Shape;
  };
  // The area without files stands first on purpose. An unfilled slot must not lead the program to
  // that area's descriptions, whether its .FAD is empty or absent.
  BoardArea fresh = Area("New uploads", "NEW");
  fresh.DescriptionBytes = Bytes{};  // an empty .FAD
  BoardArea missing = Area("New uploads", "NEW");
  missing.WriteDescriptions = false;
  const BoardArea files = Area("Files", "FILES", {File("A.ZIP", 3, "aaa"), File("B.ZIP", 2, "bbb"), File("C.ZIP", 1, "ccc")});
  const Case cases[] = {
      {"three files, empty first .FAD", BoardOf({fresh, files})},
      {"three files, no first .FAD", BoardOf({missing, files})},
      {"no areas at all", BoardOf({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory directory;
    WriteBoard(c.Shape, directory.Path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL"}, directory.Path));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const std::string bulletin = ReadWholeFile(directory.Path + "/TEXT/TOPDL.ANS");
    const bool hasFiles = !c.Shape.Areas.empty();
    // The colour codes and brackets belong to the pattern, so it matches a whole name cell. The
    // next pattern ends in a blank to match the start of a padded description.
    EXPECT_EQ(Occurrences(bulletin, "[|15A.ZIP|08]"), hasFiles ? 1u : 0u) << "no file stands twice";
    EXPECT_EQ(Occurrences(bulletin, "[|15aaa "), hasFiles ? 1u : 0u);
    // An empty name cell marks an unused slot: three files leave 10 - 3 = 7, and a board without
    // areas leaves all ten.
    EXPECT_EQ(Occurrences(bulletin, "[|15|08]"), hasFiles ? 7u : 10u) << "empty slots";
  }
}


TEST(BoardFaults, DirectoryWhereAFileBelongsIsAccessDenied) {
  const struct {
    const char* Path;  // what becomes a directory
  } cases[] = {
      {"CONFIG.TG"},
      {"DATA/FAREAS.DAT"},
      {"AREAS/DOORS.FA"},
      {"AREAS/DOORS.FAD"},  // the area of the top file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    TemporaryDirectory board;
    WriteBoard(SmallBoard(), board.Path);
    WriteWholeFile(board.Path + "/TEXT/TOPDL.ANS", kPreviousBulletin);
    const std::string path = board.Path + "/" + c.Path;
    // The file has to go first, since create_directory cannot make a directory where a regular
    // file has the name.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL", "/A"}, board.Path));
    EXPECT_EQ(result.Status, 5) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Runtime error 005"), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find(ReasonText(EISDIR)), std::string::npos) << result.Err;
    // The .FAD case matters most here: the list has been ranked by then, and the old bulletin must
    // still be untouched.
    EXPECT_EQ(ReadWholeFile(board.Path + "/TEXT/TOPDL.ANS"), kPreviousBulletin);
  }
}

TEST(BoardFaults, DescriptionFieldsAtTheirLimits) {
  const std::string longText(60, 'd');  // no carriage return in the first 45
  const struct {
    const char* What;
    // -2 is a marker inside the test and is not written to the board; -1 is a real case, so it
    // could not serve as one.
    int32_t Offset;      // of the top file's entry; -2 keeps where it was written
    uint16_t Length;     // its DescriptionLength
    int Status;
  } cases[] = {
      {"offset -1", -1, 60, 100},
      {"offset 2^31 - 1", 0x7FFFFFFF, 60, 100},
      {"length 65535", -2, 65535, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory board;
    Board fixture = SmallBoard();
    // This is a reference into fixture, so the changes below reach the board only because they
    // come before WriteBoard. The file has the highest count, which puts its description in the
    // first row.
    BoardFile& top = fixture.Areas[1].Files[0];
    top.Description = longText;
    if (c.Offset != -2) top.DescriptionOffset = c.Offset;
    // The length is set apart from the text: 65535 claims far more than the 60 bytes of longText,
    // and the run must still succeed and show the first 45.
    top.DescriptionLength = c.Length;
    WriteBoard(fixture, board.Path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL", "/A"}, board.Path));
    ASSERT_EQ(result.Status, c.Status) << result.Out << result.Err;
    if (c.Status == 0) {
      const std::vector<std::string> rows = TableRows(ReadWholeFile(board.Path + "/TEXT/TOPDL.ANS"));
      ASSERT_EQ(rows.size(), 10u);
      EXPECT_NE(rows[0].find(RowBody("OFFLINE.ZIP", 40000, longText.substr(0, 45))), std::string::npos) << rows[0];
    } else {
      EXPECT_NE(result.Err.find("AREAS\\DOORS.FAD"), std::string::npos) << result.Err;
      // No earlier bulletin was placed in this test, so a file of that name could only come from
      // the failed run.
      EXPECT_FALSE(std::filesystem::exists(board.Path + "/TEXT/TOPDL.ANS"));
    }
  }
}

TEST_F(BoardFaultTest, FortyThousandAreasAndAListOfFortyThousandRecords) {
  constexpr size_t kAreas = 40000;
  constexpr unsigned kFiles = 40000;
  // Counts are a permutation of 0 to 39999, so the top ten are 39999 down.
  std::vector<BoardFile> files;
  files.reserve(kFiles);
  for (unsigned i = 0; i < kFiles; ++i) {
    // 7919 shares no factor with 40000, so no count comes twice: file 1 gets 7919 and file 6 gets
    // 47514 - 40000 = 7514. The largest product, 39999 * 7919, still fits in 32 bits.
    const unsigned count = i * 7919 % kFiles;
    files.push_back(File("F" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(count), "File " + std::to_string(count)));
  }
  // Area 32767 is scanned first: its 50000 comes first and its 39995 before
  // the big list's equal count.
  Board board = BoardOf({Area("Empty", "EMPTY"),
                         Area("High Area", "HIGH", {File("HIGH1.ZIP", 50000, "High one"), File("HIGH2.ZIP", 39995, "High two")}),
                         Area("Big List", "BIG", std::move(files))});
  WriteBoard(board, Directory.Path);
  const auto record = [](const char* name, const char* fileName) {
    return EncodeFileAreaRecord(name, fileName, kDefaultAreaDirPath);
  };
  // WriteBoard has to run first: it creates the three areas' lists and a short table, which this
  // call replaces. The 40000 records then share those lists, and all but two of them name the
  // empty one.
  WriteFileBytes(At("DATA/FAREAS.DAT"),
                 RepeatedAreaTable(kAreas, record("Empty", "EMPTY"), {{32767, record("High Area", "HIGH")}, {kAreas - 1, record("Big List", "BIG")}}));

  const ProcessResult result = Run();
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  // Big List is the last record, so this line shows that the scan reached the end of the table.
  EXPECT_NE(result.Out.find(" Reading... Big List\n"), std::string::npos) << result.Out;
  const std::vector<std::string> rows = TableRows(ReadWholeFile(At("TEXT/TOPDL.ANS")));
  ASSERT_EQ(rows.size(), 10u);
  // The file that has a count v is number v * 7919^-1 mod 40000 (7919 * 17679 = 1 mod 40000).
  const auto big = [](unsigned count) {
    // Multiplying by the inverse turns a count back into its file number: 39999 gives 22321, and
    // 22321 * 7919 leaves 39999 when divided by 40000.
    const std::string name = "F" + std::to_string(static_cast<unsigned long long>(count) * 17679 % 40000) + ".ZIP";
    return RowBody(name, count, "File " + std::to_string(count));
  };
  // Two files of High Area and eight of the big list fill the ten rows. The count 39995 occurs
  // twice, and the area scanned earlier keeps the higher place.
  const std::string expected[10] = {
      RowBody("HIGH1.ZIP", 50000, "High one"), big(39999), big(39998), big(39997), big(39996),
      RowBody("HIGH2.ZIP", 39995, "High two"), big(39995), big(39994), big(39993), big(39992),
  };
  for (size_t i = 0; i < 10; ++i) EXPECT_NE(rows[i].find(expected[i]), std::string::npos) << "row " << i + 1 << ": " << rows[i];
}

}  // namespace
