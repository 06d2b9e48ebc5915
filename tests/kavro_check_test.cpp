// kavro --check and velsor --check as processes: the report of a board as a
// run would find it, the status a run would end with, and nothing written.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file and directory under the board, each file with its size and
// time of last change: what a run that writes nothing leaves as it was (a
// directory's own time changes with the temporary file made and removed).
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    files[entry.path().string()] = S_ISDIR(info.st_mode) ? "directory"
                                                         : std::to_string(info.st_size) + " " +
                                                               std::to_string(info.st_mtim.tv_sec) + "." +
                                                               std::to_string(info.st_mtim.tv_nsec);
  }
  return files;
}

// A board of three areas and twelve files, one area name and one
// description with colour codes; its ten winners are known.
Board HealthyBoard() {
  std::vector<BoardFile> utilities;
  for (int i = 1; i <= 6; ++i)
    utilities.push_back(File("UTIL" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(100 * i), "Tool " + std::to_string(i)));
  utilities[5].Description = "|14Bright|07 tool   ";
  return BoardOf({Area("|09Utilities", "UTILS", std::move(utilities)),
                  Area("Games", "GAMES", {File("DOOM.ZIP", 650, "Shooter"), File("CHESS.ZIP", 50, "Chess"),
                                          File("GO.ZIP", 250, "Go board")}),
                  Area("Text Files", "TEXT", {File("FAQ.TXT", 350, "The questions"), File("RULES.TXT", 5, "Rules"),
                                              File("NEWS.TXT", 120, "News")})});
}

// The ten rows of the healthy board's report, in the bulletin's order.
const char kHealthyRows[] =
    " 1  DOOM.ZIP          650  Games       Shooter\n"
    " 2  UTIL6.ZIP         600  Utilities   Bright tool\n"
    " 3  UTIL5.ZIP         500  Utilities   Tool 5\n"
    " 4  UTIL4.ZIP         400  Utilities   Tool 4\n"
    " 5  FAQ.TXT           350  Text Files  The questions\n"
    " 6  UTIL3.ZIP         300  Utilities   Tool 3\n"
    " 7  GO.ZIP            250  Games       Go board\n"
    " 8  UTIL2.ZIP         200  Utilities   Tool 2\n"
    " 9  NEWS.TXT          120  Text Files  News\n"
    "10  UTIL1.ZIP         100  Utilities   Tool 1\n";

// The (file name, count) of each table row of a bulletin.
std::vector<std::pair<std::string, std::string>> BulletinRows(const std::string& bulletin) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const std::string& line : SplitLines(bulletin, "\r\n")) {
    if (line.rfind("\xC3[", 0) != 0 && line.rfind("\xC0[", 0) != 0) continue;
    const size_t name = line.find("[|15") + 4;
    const size_t count = line.find("[|15", name) + 4;
    std::string number = line.substr(count, 7);
    number.erase(0, number.find_first_not_of(' '));
    rows.emplace_back(line.substr(name, line.find("|08]", name) - name), number);
  }
  return rows;
}

// The same from the report's rows.
std::vector<std::pair<std::string, std::string>> ReportRows(const std::string& report) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const std::string& line : SplitLines(report)) {
    if (line.size() < 25 || line[0] == 'e' || line[0] == 'w' || line.find("--check:") != std::string::npos) continue;
    std::string name = line.substr(4, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    std::string number = line.substr(18, 7);
    number.erase(0, number.find_first_not_of(' '));
    rows.emplace_back(name, number);
  }
  return rows;
}

TEST(CheckRun, AHealthyBoardGivesTheTenOfTheBulletinAndWritesNothing) {
  TemporaryDirectory directory;
  WriteBoard(HealthyBoard(), directory.Path);
  WriteWholeFile(directory.Path + "/TEXT/TOPDL.ANS", "yesterday's bulletin");
  // A killed run's temporary file: the next run removes it, a check not.
  WriteWholeFile(directory.Path + "/TEXT/.TOPDL.ANS.kavro-STALE1", "killed run");
  for (const std::string program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    const std::map<std::string, std::string> before = Snapshot(directory.Path);
    const ProcessResult check = RunProcess(ProcessRun(program, {"--check", "TOPDL"}, directory.Path));
    EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
    EXPECT_EQ(check.Out, kHealthyRows + program + " --check: a run would succeed\n");
    EXPECT_EQ(check.Err, "");
    EXPECT_EQ(Snapshot(directory.Path), before) << "nothing written, nothing left";

    const ProcessResult run = RunProcess(ProcessRun(program, {"TOPDL"}, directory.Path));
    ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(ReportRows(check.Out), BulletinRows(ReadWholeFile(directory.Path + "/TEXT/TOPDL.ANS")));
    EXPECT_EQ(Entries(directory.Path + "/TEXT"), std::set<std::string>{"TOPDL.ANS"});
  }
}

TEST(CheckRun, EveryProblemIsToldAndTheStatusIsTheRunsFirst) {
  Board board = HealthyBoard();
  BoardArea second = Area("Second", "SECOND", {File("SECOND.ZIP", 9000, "Unread")});
  second.WriteList = false;
  BoardArea elsewhere = Area("On Q", "ONQ", {File("ONQ.ZIP", 9000, "Unread")});
  elsewhere.AreaDirPath = "Q:\\FILES\\";
  elsewhere.HostDirectory = "Q";
  BoardArea fourth = Area("Fourth", "FOURTH");
  fourth.WriteList = false;
  board.Areas.insert(board.Areas.begin() + 1, std::move(second));
  board.Areas.insert(board.Areas.begin() + 3, std::move(elsewhere));
  board.Areas.push_back(std::move(fourth));
  board.Areas[0].ListTail = Bytes(10, 0x41);
  board.ExclusionBytes = BytesOf("NOSUCH\r\n");
  TemporaryDirectory directory;
  WriteBoard(board, directory.Path);
  const std::map<std::string, std::string> before = Snapshot(directory.Path);

  const ProcessResult check = RunProcess(ProcessRun("kavro", {"--check", "TOPDL"}, directory.Path));
  const ProcessResult run = RunProcess(ProcessRun("kavro", {"TOPDL"}, directory.Path));
  EXPECT_EQ(run.Status, 2) << run.Out << run.Err;
  EXPECT_EQ(check.Status, run.Status) << check.Out;
  EXPECT_EQ(check.Err, "");
  const std::vector<std::string> lines = SplitLines(check.Out);
  ASSERT_GE(lines.size(), 17u) << check.Out;
  // The failures in the order of the areas, then the warnings.
  const std::string prefixes[] = {
      "error 2: cannot open \"AREAS\\SECOND.FA\"",
      "error 3: cannot open \"Q:\\FILES\\ONQ.FA\"",
      "error 2: cannot open \"AREAS\\FOURTH.FA\"",
      "warning: \"AREAS\\UTILS.FA\"",
      "warning: EXCLUDE.KVR line 1: \"NOSUCH\" names no file area",
      "warning: a run would create \"TEXT\\TOPDL.ANS\"",
  };
  for (size_t i = 0; i < std::size(prefixes); ++i) EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << lines[i];
  if (!RunsWindowsPrograms()) {
    EXPECT_NE(lines[1].find("KAVRO_DRIVE_Q"), std::string::npos) << lines[1];
  }
  // The areas that could be read still give their ten.
  EXPECT_EQ(check.Out.substr(check.Out.find(" 1  ")),
            std::string(kHealthyRows) + "kavro --check: a run would end with status 2\n");
  EXPECT_EQ(Snapshot(directory.Path), before);
}

TEST(CheckRun, TheRootNameIsCheckedAsARunChecksIt) {
  TemporaryDirectory directory;
  WriteBoard(HealthyBoard(), directory.Path);
  const struct {
    std::vector<std::string> Arguments;
    int Status;
    std::string Problems;  // the lines before the table
  } cases[] = {
      // no ROOTNAME: the directory is tried all the same, no name is told
      {{"--check"}, 0, ""},
      // a device: refused first, everything else still checked
      {{"--check", "nul.txt"}, 5,
       "error 5: cannot create \"nul.txt.ANS\": \"nul.txt\" is a DOS device name, not a file name: give the bulletin "
       "another ROOTNAME\n"},
      // the extension typed, and a new bulletin; the switch after it is ignored
      {{"--check", "TOPDL.ANS", "/A"}, 0,
       "warning: the ROOTNAME \"TOPDL.ANS\" is no DOS base name: leave out the .ANS, as in kavro TOPDL (DOS shows the "
       "bulletin \"TOPDL.ANS.ANS\" only under a shortened name or not at all)\n"
       "warning: a run would create \"TEXT\\TOPDL.ANS.ANS\"" +
           std::string(RunsWindowsPrograms() ? "" : " (TEXT/TOPDL.ANS.ANS)") +
           ", a bulletin that is not there yet: if the BBS shows another one, check the ROOTNAME\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.back());
    const std::map<std::string, std::string> before = Snapshot(directory.Path);
    const ProcessResult check = RunProcess(ProcessRun("kavro", c.Arguments, directory.Path));
    EXPECT_EQ(check.Status, c.Status);
    EXPECT_EQ(check.Out, c.Problems + kHealthyRows + "kavro --check: " +
                             (c.Status == 0 ? "a run would succeed" : "a run would end with status 5") + "\n");
    EXPECT_EQ(check.Err, "");
    EXPECT_EQ(Snapshot(directory.Path), before);
  }
}

TEST(CheckRun, AReadOnlyTextDirectoryIsTheRunsAccessDenied) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "a read-only directory under Wine takes new files all the same";
  TemporaryDirectory directory;
  WriteBoard(HealthyBoard(), directory.Path);
  WriteWholeFile(directory.Path + "/TEXT/TOPDL.ANS", "yesterday's bulletin");
  ASSERT_EQ(chmod(directory.Path.c_str(), 0755), 0);
  ASSERT_EQ(chmod((directory.Path + "/TEXT").c_str(), 0555), 0);
  // Permissions do not hold for root: run as nobody then.
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv to drop it";
  if (const std::string why = OtherUsersCannotRunPrograms(); !why.empty()) GTEST_SKIP() << why;
  const auto runAs = [&](std::vector<std::string> arguments) {
    if (!root) return RunProcess(ProcessRun("kavro", arguments, directory.Path));
    return RunProcess(AsNobody("kavro", arguments, directory.Path));
  };
  const std::map<std::string, std::string> before = Snapshot(directory.Path);
  const ProcessResult run = runAs({"TOPDL"});
  EXPECT_EQ(run.Status, 5) << run.Out << run.Err;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check", "TOPDL"}, {"--check"}}) {
    SCOPED_TRACE(arguments.size());
    const ProcessResult check = runAs(arguments);
    EXPECT_EQ(check.Status, run.Status);
    // The run's own line in plain words; without a ROOTNAME, for the name
    // that the check gives the temporary file.
    std::string told = run.Err.substr(run.Err.find("kavro: cannot create ") + 7);
    told = told.substr(0, told.find('\n') + 1);
    for (size_t at; arguments.size() == 1 && (at = told.find("TOPDL")) != std::string::npos;)
      told.replace(at, 5, "KAVRO");
    EXPECT_EQ(check.Out, "error 5: " + told + kHealthyRows + "kavro --check: a run would end with status 5\n");
    EXPECT_EQ(check.Err, "");
  }
  EXPECT_EQ(Snapshot(directory.Path), before);
  chmod((directory.Path + "/TEXT").c_str(), 0755);
}

// Reads the JSON file named first with Python's own reader and prints what
// it holds, one line each: the bulletin's name, "written", one line per row
// (its members joined by "|"), one per problem. With "view", the document
// is kavro-view's, without areas and problems.
constexpr char kReadBack[] = R"(
import json, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
view = sys.argv[2:] == ["view"]
assert list(document) == ["bulletin", "written", "rows"] + ([] if view else ["problems"]), list(document)
print(document["bulletin"])
print(document["written"])
for row in document["rows"]:
    assert list(row) == ["rank", "file", "downloads", "description"] + ([] if view else ["area"]), list(row)
    print("|".join(str(row[key]) for key in row))
for problem in document.get("problems", []):
    print("problem: " + problem)
)";

// What Python reads in a program's JSON output.
std::vector<std::string> ReadBack(const std::string& json, bool view = false) {
  TemporaryDirectory here;
  WriteWholeFile(here.Path + "/in.json", json);
  ProcessRun run("/usr/bin/python3", {"-c", kReadBack, here.Path + "/in.json"});
  if (view) run.Arguments.push_back("view");
  const ProcessResult read = RunProcess(run);
  EXPECT_EQ(read.Status, 0) << read.Err << json;
  return SplitLines(read.Out);
}

TEST(CheckRun, AsJsonTheRowsOfTheViewersDocumentWithAreasAndProblems) {
  Board board = HealthyBoard();
  board.Areas[1].AreaName = "Spi\x94le";  // code page 437: "Spiöle"
  TemporaryDirectory directory;
  WriteBoard(board, directory.Path);
  const std::map<std::string, std::string> before = Snapshot(directory.Path);
  const ProcessResult check = RunProcess(ProcessRun("kavro", {"--check", "--json", "TOPDL"}, directory.Path));
  EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
  EXPECT_EQ(check.Err, "");
  EXPECT_EQ(Snapshot(directory.Path), before);
  const std::vector<std::string> checked = ReadBack(check.Out);
  ASSERT_EQ(checked.size(), 13u) << check.Out;
  EXPECT_EQ(checked[0], "TOPDL.ANS");
  EXPECT_EQ(checked[1], "None") << "nothing was written";
  EXPECT_EQ(checked[2], "1|DOOM.ZIP|650|Shooter|Spi\u00F6le");
  EXPECT_EQ(checked[3], "2|UTIL6.ZIP|600|Bright tool|Utilities") << "colour codes left out, blanks trimmed";
  EXPECT_EQ(checked[12].rfind("problem: warning: a run would create \"TEXT\\TOPDL.ANS\"", 0), 0u) << checked[12];

  // The rows are those that kavro-view reads in the bulletin a run writes.
  ASSERT_EQ(RunProcess(ProcessRun("kavro", {"TOPDL"}, directory.Path)).Status, 0);
  const ProcessResult view = RunProcess(ProcessRun("kavro-view", {"TEXT/TOPDL.ANS", "--json", "-"}, directory.Path));
  ASSERT_EQ(view.Status, 0) << view.Err;
  const std::vector<std::string> viewed = ReadBack(view.Out, true);
  ASSERT_EQ(viewed.size(), 12u) << view.Out;
  for (size_t row = 2; row < 12; ++row)
    EXPECT_EQ(checked[row].substr(0, checked[row].rfind('|')), viewed[row]);
}

TEST(CheckRun, AsJsonTheProblemsAreTheLinesOfTheReport) {
  Board board = HealthyBoard();
  board.Areas[1].WriteList = false;
  board.Areas[2].AreaDirPath = "Q:\\TEXT\\";
  board.ExclusionBytes = BytesOf("NOSUCH\r\n");
  TemporaryDirectory directory;
  WriteBoard(board, directory.Path);
  const ProcessResult text = RunProcess(ProcessRun("kavro", {"--check", "TOPDL"}, directory.Path));
  // The switch after the ROOTNAME as well as before it.
  const ProcessResult json = RunProcess(ProcessRun("kavro", {"--check", "TOPDL", "--json"}, directory.Path));
  EXPECT_EQ(json.Status, 2);
  EXPECT_EQ(json.Status, text.Status);
  std::vector<std::string> problems;
  for (const std::string& line : ReadBack(json.Out))
    if (line.rfind("problem: ", 0) == 0) problems.push_back(line.substr(9));
  const std::vector<std::string> lines = SplitLines(text.Out);
  ASSERT_EQ(problems.size(), 4u) << json.Out;
  EXPECT_EQ(problems, std::vector<std::string>(lines.begin(), lines.begin() + 4));
}

}  // namespace
