// kavro --check and velsor --check as processes: the report of a board as a
// run would find it, the status a run would end with, and nothing written.
#include "bbsfiles/board_writer.h"
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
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

// The bytes of the largest bulletin that a run can write on the healthy
// board: 5 of the "~SC" line, 872 of panel 11 (the largest header) and
// 1,124 of the table.
constexpr long kLargestHealthyBulletin = 2001;

TEST(CheckRun, TheTrialFileTakesTheLargestBulletinARunCanWrite) {
  if (const std::string why = ResourceLimitsUntestable(); !why.empty()) GTEST_SKIP() << why;
  TemporaryDirectory directory;
  WriteBoard(HealthyBoard(), directory.Path);
  WriteWholeFile(directory.Path + "/TEXT/TOPDL.ANS", "yesterday's bulletin");
  const std::map<std::string, std::string> before = Snapshot(directory.Path);
  const auto check = [&](long limit) {
    ProcessRun run("kavro", {"--check", "TOPDL"}, directory.Path);
    run.FileSizeLimit = limit;
    return RunProcess(run);
  };
  const ProcessResult fits = check(kLargestHealthyBulletin);
  EXPECT_EQ(fits.Status, 0) << fits.Out;
  const ProcessResult oneShort = check(kLargestHealthyBulletin - 1);
  EXPECT_EQ(oneShort.Status, 101) << oneShort.Out;
  EXPECT_NE(oneShort.Out.find("error 101: cannot write \"TEXT\\TOPDL.ANS\""), std::string::npos) << oneShort.Out;
  EXPECT_EQ(Snapshot(directory.Path), before) << "the trial file removed after the failed write too";
  // A run fits in that room whichever panel it draws.
  ProcessRun run("kavro", {"TOPDL"}, directory.Path);
  run.FileSizeLimit = kLargestHealthyBulletin;
  EXPECT_EQ(RunProcess(run).Status, 0);
}

// How a row starts the programs.
enum class Start {
  AsIs,
  AsNobody,    // as the user nobody (setpriv), the test being root
  OnFullDisk,  // TEXT a full tmpfs of its own, in a mount namespace of the program's own
  ToFullDisk,  // standard output /dev/full; only the check runs
};

// What the check foresees where the bulletin goes, against what a run meets
// there: each row lays a cause on the healthy board with yesterday's
// bulletin; then the check runs and the run after it, started alike, and
// both end with the row's status.
struct PlaceCase {
  std::string Name;
  // Lays the cause on the board; why it cannot here, or empty.
  std::function<std::string(const std::string& board)> Lay;
  // Undoes what would keep the board from being removed.
  std::function<void(const std::string& board)> Undo;
  Start How;
  int Status;        // the check's and the run's, on this host
  std::string Told;  // in the check's line for the failure
  std::vector<std::string> Check = {"--check", "TOPDL"};
};

const char kWindowsKnowNoFlags[] =
    "the Windows programs know nothing of Linux's inode flags and sticky directories, which Wine meets beneath them";

std::string NeedsRoot(const std::string& what) { return geteuid() == 0 ? std::string() : "needs root to " + what; }

// Sets an inode flag ("+i", "+a") with chattr; why it cannot, or empty.
std::string SetFlag(const std::string& flag, const std::string& path) {
  if (RunsWindowsPrograms()) return kWindowsKnowNoFlags;
  if (std::string why = NeedsRoot("set an inode flag"); !why.empty()) return why;
  if (access("/usr/bin/chattr", X_OK) != 0) return MissingToolText("chattr", "e2fsprogs");
  if (RunProcess(ProcessRun("/usr/bin/chattr", {flag, path})).Status != 0)
    return "the file system of " + path + " has no inode flags";
  return {};
}
void ClearFlags(const std::string& path) { RunProcess(ProcessRun("/usr/bin/chattr", {"-i", "-a", path})); }

// TEXT sticky and open to all, the bulletin another user's (uid 1).
std::string LaySticky(const std::string& board) {
  if (std::string why = NeedsRoot("give the bulletin to another user"); !why.empty()) return why;
  if (chmod(board.c_str(), 0755) != 0 || chmod((board + "/TEXT").c_str(), 01777) != 0 ||
      chown((board + "/TEXT/TOPDL.ANS").c_str(), 1, 1) != 0)
    return "cannot lay the sticky directory";
  return {};
}

// The shell's part of a row on a full disk, in the mount namespace that
// unshare makes for it, given TEXT, yesterday's bulletin, a listing file and
// the program's command: TEXT becomes a tmpfs that holds the bulletin and is
// full to the last byte, the command runs, and what TEXT then holds goes to
// the listing.
constexpr char kOnFullDisk[] = R"(
text=$1 old=$2 listing=$3
shift 3
mount -t tmpfs -o size=64k tmpfs "$text" || exit 97
cp "$old" "$text/TOPDL.ANS"
dd if=/dev/zero of="$text/FILLER" bs=4096 2>/dev/null
"$@"
status=$?
ls -A "$text" >"$listing"
exit $status
)";

std::string CanMountFullDisk() {
  if (RunsWindowsPrograms()) return "Wine's server, which opens the files, lives outside the mount namespace";
  if (std::string why = NeedsRoot("mount a file system in a mount namespace"); !why.empty()) return why;
  if (access("/usr/bin/unshare", X_OK) != 0) return MissingToolText("unshare", "util-linux");
  TemporaryDirectory here;
  if (RunProcess(ProcessRun("/usr/bin/unshare", {"-m", "--propagation", "private", "/bin/mount", "-t", "tmpfs", "-o",
                                                 "size=64k", "tmpfs", here.Path}))
          .Status != 0)
    return "cannot mount a tmpfs in a mount namespace here";
  return {};
}

const PlaceCase kPlaceCases[] = {
    // the run's rename is refused: only the bulletin's owner may replace it
    {"StickyDirectoryOfAnotherUsersBulletin",
     [](const std::string& board) {
       if (RunsWindowsPrograms()) return std::string(kWindowsKnowNoFlags);
       if (access("/usr/bin/setpriv", X_OK) != 0) return MissingToolText("setpriv", "util-linux");
       if (std::string why = OtherUsersCannotRunPrograms(); !why.empty()) return why;
       return LaySticky(board);
     },
     [](const std::string&) {}, Start::AsNobody, 5, "its directory is sticky and the file belongs to another user"},
    // root is not held by the sticky rule
    {"StickyDirectoryAsRoot", LaySticky, [](const std::string&) {}, Start::AsIs, 0, ""},
    {"ImmutableBulletin", [](const std::string& board) { return SetFlag("+i", board + "/TEXT/TOPDL.ANS"); },
     [](const std::string& board) { ClearFlags(board + "/TEXT/TOPDL.ANS"); }, Start::AsIs, 5,
     "the file is immutable"},
    {"AppendOnlyBulletin", [](const std::string& board) { return SetFlag("+a", board + "/TEXT/TOPDL.ANS"); },
     [](const std::string& board) { ClearFlags(board + "/TEXT/TOPDL.ANS"); }, Start::AsIs, 5,
     "the file is append-only"},
    // a temporary file can be made, but neither renamed nor removed: the
    // check makes none (the run leaves its own behind)
    {"AppendOnlyTextDirectory", [](const std::string& board) { return SetFlag("+a", board + "/TEXT"); },
     [](const std::string& board) { ClearFlags(board + "/TEXT"); }, Start::AsIs, 5,
     "its directory is append-only"},
    {"ImmutableTextDirectory", [](const std::string& board) { return SetFlag("+i", board + "/TEXT"); },
     [](const std::string& board) { ClearFlags(board + "/TEXT"); }, Start::AsIs, 5, "its directory is immutable"},
    // the trial's bytes meet the full disk as the run's do
    {"FullTextFileSystem", [](const std::string&) { return CanMountFullDisk(); }, [](const std::string&) {},
     Start::OnFullDisk, 101, "No space left on device"},
    // Linux replaces a read-only file in a writable directory; Windows never
    {"ReadOnlyBulletin",
     [](const std::string& board) {
       return chmod((board + "/TEXT/TOPDL.ANS").c_str(), 0444) == 0 ? std::string() : "cannot make it read-only";
     },
     [](const std::string&) {}, Start::AsIs, RunsWindowsPrograms() ? 5 : 0,
     RunsWindowsPrograms() ? "the file is read-only" : ""},
    // the report is the check's whole output: one lost is a failed write
    {"ReportToAFullDisk", [](const std::string&) { return std::string(); }, [](const std::string&) {},
     Start::ToFullDisk, 101, ""},
    {"JsonReportToAFullDisk", [](const std::string&) { return std::string(); }, [](const std::string&) {},
     Start::ToFullDisk, 101, "", {"--check", "--json", "TOPDL"}},
};

// The words that start the program with its arguments as ProcessRun does:
// through Wine for the Windows build's, through the emulator where needed.
std::vector<std::string> CommandWords(const std::string& program, const std::vector<std::string>& arguments) {
  if (!RunsWindowsPrograms()) return Launching({}, program, arguments);
  const ProcessRun wine = WindowsCommand({WindowsProgram(program)});
  std::vector<std::string> words{wine.Program};
  words.insert(words.end(), wine.Arguments.begin(), wine.Arguments.end());
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

class CheckPlace : public ::testing::TestWithParam<std::tuple<std::string, size_t>> {};

TEST_P(CheckPlace, TheCheckEndsAsTheRunWhereTheBulletinGoes) {
  const std::string program = std::get<0>(GetParam());
  const PlaceCase& c = kPlaceCases[std::get<1>(GetParam())];
  TemporaryDirectory directory, aside;
  WriteBoard(HealthyBoard(), directory.Path);
  const std::string bulletin = "~SC\r\nyesterday's bulletin\r\n";
  WriteWholeFile(directory.Path + "/TEXT/TOPDL.ANS", bulletin);
  WriteWholeFile(aside.Path + "/old", bulletin);
  if (const std::string why = c.Lay(directory.Path); !why.empty()) {
    c.Undo(directory.Path);
    if (why.rfind("missing tool: ", 0) == 0 && ToolsRequired()) GTEST_FAIL() << why;
    GTEST_SKIP() << why;
  }
  const std::string listing = aside.Path + "/listing";
  const auto start = [&](const std::vector<std::string>& arguments) {
    switch (c.How) {
      case Start::AsIs: return RunProcess(ProcessRun(program, arguments, directory.Path));
      case Start::AsNobody: return RunProcess(AsNobody(program, arguments, directory.Path));
      case Start::OnFullDisk: {
        std::vector<std::string> words{"-m", "--propagation", "private", "/bin/sh", "-c", kOnFullDisk, "sh",
                                       directory.Path + "/TEXT", aside.Path + "/old", listing};
        for (const std::string& word : CommandWords(program, arguments)) words.push_back(word);
        return RunProcess(ProcessRun("/usr/bin/unshare", words, directory.Path));
      }
      case Start::ToFullDisk: {
        std::vector<std::string> words{"-c", "exec \"$@\" >/dev/full", "sh"};
        for (const std::string& word : CommandWords(program, arguments)) words.push_back(word);
        return RunProcess(ProcessRun("/bin/sh", words, directory.Path));
      }
    }
    return ProcessResult{};
  };

  const std::map<std::string, std::string> before = Snapshot(directory.Path);
  const ProcessResult check = start(c.Check);
  EXPECT_EQ(check.Status, c.Status) << check.Out << check.Err;
  EXPECT_EQ(Snapshot(directory.Path), before) << "the check leaves the board as it was";
  if (c.How == Start::OnFullDisk) {
    EXPECT_EQ(ReadWholeFile(listing), "FILLER\nTOPDL.ANS\n") << "no trial file left on the full disk";
  }
  if (c.How == Start::ToFullDisk) {
    EXPECT_EQ(check.Err, program + ": cannot write to standard output: " +
                             (RunsWindowsPrograms() ? "Disk full" : "No space left on device") + "\n");
  } else {
    EXPECT_EQ(check.Err, "");
    const std::string verdict = program + " --check: " +
                                (c.Status == 0 ? "a run would succeed"
                                               : "a run would end with status " + std::to_string(c.Status)) +
                                "\n";
    EXPECT_EQ(check.Out.substr(check.Out.find(" 1  ")), kHealthyRows + verdict);
    if (c.Status != 0) {
      const std::string line = SplitLines(check.Out).front();
      EXPECT_EQ(line.rfind("error " + std::to_string(c.Status) + ": ", 0), 0u) << line;
      EXPECT_NE(line.find(c.Told), std::string::npos) << line;
    }
    // The run, on the board as the check found it.
    const ProcessResult run = start({"TOPDL"});
    EXPECT_EQ(run.Status, check.Status) << run.Out << run.Err;
  }
  c.Undo(directory.Path);
}

std::string PlaceCaseName(const ::testing::TestParamInfo<CheckPlace::ParamType>& info) {
  return std::get<0>(info.param) + "_" + kPlaceCases[std::get<1>(info.param)].Name;
}

INSTANTIATE_TEST_SUITE_P(Causes, CheckPlace,
                         ::testing::Combine(::testing::Values("kavro", "velsor"),
                                            ::testing::Range<size_t>(0, std::size(kPlaceCases))),
                         PlaceCaseName);

}  // namespace
