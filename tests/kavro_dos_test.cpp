// The DOS build's programs under DOSBox: SCRDUMP (the screen saver of these
// tests), HOSTCHK, which runs the DOS host parts on the files put beside
// it and reports what they did, KAVRO itself, compared with the Linux
// kavro on the same boards, and RUNIN, which runs KAVRO in a given free
// memory or raises Ctrl-Break while it runs. The DOS build is the one
// configured with -DKAVRO_DOS_BUILD=DIR; without it, or without dosbox, the
// tests skip and say why.
#include "bbsfiles/records.h"
#include "bulletin/panels.h"
#include "platform/console.h"
#include "platform/product.h"
#include "support/dosbox.h"
#include "support/in_process_run.h"
#include "support/missing_tool.h"
#include "support/process.h"
#include "support/sample_boards.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr size_t kScreenBytes = kScreenColumns * kScreenRows * 2;
constexpr size_t kRowBytes = kScreenColumns * 2;
// The records of HOSTCHK's BIG.DAT and PARTIAL.DAT (tests/dos/host_check-dos.cpp).
constexpr size_t kRecordSize = 118;

// The DOS build's directory and dosbox (empty where there is none).
struct DosTools {
  std::string Build;
  std::string Dosbox;
};

DosTools FindDosTools() { return {KAVRO_DOS_BUILD_DIR, FindDosbox()}; }

// Leaves the test out without a DOS build (a build configured without one,
// as with KAVRO_DOS=0) or without dosbox, a missing tool.
#define SKIP_WITHOUT_DOS_TOOLS(tools)                                                                     \
  do {                                                                                                    \
    if ((tools).Build.empty())                                                                            \
      GTEST_SKIP() << "no DOS build configured (cmake -DKAVRO_DOS_BUILD=DIR, DIR made with cmake/dos-i386.cmake)"; \
    if ((tools).Dosbox.empty()) SKIP_FOR_MISSING_TOOL("dosbox", "dosbox");                               \
  } while (false)

// A batch file that records the status of the program run before it, as
// "NAME STATUS" in C:\STATUS.TXT: DOS tests the status only as "at least".
std::string StatusBatch() {
  std::string batch = "@echo off\r\n";
  for (int status = 0; status < 256; ++status)
    batch += "if errorlevel " + std::to_string(status) + " if not errorlevel " + std::to_string(status + 1) + " echo %1 " +
             std::to_string(status) + ">> C:\\STATUS.TXT\r\n";
  return batch;
}

// The lines of a DOS text file, keyed by their first word.
std::map<std::string, std::string> KeyedLines(const std::string& text) {
  std::map<std::string, std::string> lines;
  for (const std::string& line : SplitLines(text, "\r\n")) {
    const size_t blank = line.find(' ');
    if (!line.empty()) lines[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  return lines;
}

// Drive C: of a session: an empty directory.
std::string DosDrive(const TemporaryDirectory& directory) {
  const std::string drive = directory.Path + "/c";
  std::filesystem::create_directory(drive);
  return drive;
}

// The DOS build's programs and STATUS.BAT in the drive C: (a board's or
// DosDrive's), with no status recorded yet.
void PutProgramsOnBoard(const DosTools& tools, const std::string& board, std::initializer_list<const char*> programs) {
  for (const char* program : programs)
    std::filesystem::copy_file(tools.Build + "/" + program, board + "/" + program,
                               std::filesystem::copy_options::overwrite_existing);
  WriteWholeFile(board + "/STATUS.BAT", StatusBatch());
  std::filesystem::remove(board + "/STATUS.TXT");
}

// The commands in a DOS session whose drive C: is `drive`, with the
// programs put there first; the session must end by itself. What
// STATUS.BAT recorded: "NAME STATUS" a line.
std::string RunOnDosDrive(const DosTools& tools, const std::string& directory, const std::string& drive,
                          std::initializer_list<const char*> programs, const std::string& commands) {
  PutProgramsOnBoard(tools, drive, programs);
  const ProcessResult session = RunDosSession(tools.Dosbox, directory, drive, commands);
  EXPECT_EQ(session.Status, 0) << session.Out << session.Err;
  return ReadWholeFile(drive + "/STATUS.TXT");
}

// Row `row` (from 1) of a saved screen: its characters and the attribute
// of its first cell.
std::string ScreenRow(const std::string& screen, int row) {
  std::string text;
  for (int cell = 0; cell < kScreenColumns; ++cell) text += screen[(row - 1) * kRowBytes + cell * 2];
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
int RowAttribute(const std::string& screen, int row) { return static_cast<unsigned char>(screen[(row - 1) * kRowBytes + 1]); }

// The characters of a saved screen, its rows one after another: a message
// that runs on over rows is found whole in them.
std::string ScreenCharacters(const std::string& screen) {
  std::string text;
  for (size_t cell = 0; cell < screen.size(); cell += 2) text += screen[cell];
  return text;
}

TEST(DosPrograms, ScreenDumpSavesTheTextScreenAndEndsWithItsStatus) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::string drive = DosDrive(directory);
  EXPECT_EQ(RunOnDosDrive(tools, directory.Path, drive, {"SCRDUMP.EXE"},
                          "cls\n"
                          "echo SCREEN MARKER\n"
                          "SCRDUMP C:\\SCREEN.BIN\n"
                          "call STATUS.BAT saved\n"
                          "SCRDUMP\n"
                          "call STATUS.BAT unnamed\n"),
            "saved 0\r\nunnamed 1\r\n");
  const std::string screen = ReadWholeFile(drive + "/SCREEN.BIN");
  ASSERT_EQ(screen.size(), kScreenBytes);
  EXPECT_EQ(ScreenRow(screen, 1), "SCREEN MARKER");
  EXPECT_EQ(RowAttribute(screen, 1), 0x07);
}

// The host parts as KAVRO uses them: DOS's codes for a missing file, a
// missing directory and a device; a file larger than the segment read in
// blocks; a short read ending the run through the registered clean-ups;
// the bulletin replaced through its ".$$$" file, an abandoned one leaving
// the old file; the text reader's line ends; error codes in words; the
// clock; Ctrl-Break at the next output, on the screen in video memory; and
// its vector given back at the end (a second run finds another's there).
TEST(DosPrograms, HostPartsWorkUnderDos) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::string drive = DosDrive(directory);
  // 600 records: more than a segment, and more than one buffer.
  std::string big;
  uint64_t sum = 0;
  for (size_t i = 0; i < 600 * kRecordSize; ++i) {
    big += static_cast<char>(i * 7 % 251);
    sum += static_cast<unsigned char>(big.back());
  }
  WriteWholeFile(drive + "/BIG.DAT", big);
  WriteWholeFile(drive + "/PARTIAL.DAT", std::string(2 * kRecordSize + 50, '\0'));
  WriteWholeFile(drive + "/LINES.TXT", "a\r\nb\nc\r\n");
  WriteWholeFile(drive + "/OUT.ANS", "old\r\n");

  EXPECT_EQ(RunOnDosDrive(tools, directory.Path, drive, {"HOSTCHK.EXE", "SCRDUMP.EXE"},
                          "HOSTCHK C:\\FIRST.TXT\n"
                          "HOSTCHK C:\\REPORT.TXT\n"
                          "call STATUS.BAT hostchk\n"
                          "SCRDUMP C:\\SCREEN.BIN\n"),
            "hostchk 0\r\n");
  const std::map<std::string, std::string> expected = {
      {"vector", "another's"},                     // the run before gave Ctrl-Break's vector back
      {"attribute", "7"},                          // the cell under DOSBox's cursor
      {"missing", "2"},                            // file not found
      {"nodir", "3"},                              // path not found
      {"device", "5 not a regular file"},          // NUL is a device
      {"blocks", "600 " + std::to_string(sum)},    // every record, every byte
      {"short", "100 cleaned"},                    // a short read, its clean-up done
      {"before", "[new]"},                         // as the first run left it
      {"replace", "0 [new] 2"},                    // the new file in place, no OUT.$$$ left
      {"abandon", "7 [new] 2"},                    // ended half-way: the old file kept, OUT.$$$ gone
      {"createfail", "3"},                         // no such directory for the bulletin
      {"nested", "0 inner-cleaned ended 5 outer-cleaned"},  // a step's end inside a step
      {"lines", "[a][b][c]"},                      // CR LF and LF both end a line
      // DOS's codes in words, the program's own code for a full disk, a code without words
      {"words", "access denied (DOS error 5); disk full (error 101); DOS error 87"},
      {"clock", "valid"},
      {"clockstep", "forward"},
      {"break", "255"},                            // Ctrl-Break at the next output
  };
  // The first run found the old file and replaced it; the second one
  // reports everything.
  const std::map<std::string, std::string> first = KeyedLines(ReadWholeFile(drive + "/FIRST.TXT"));
  EXPECT_EQ(first.at("before"), "[old]");
  EXPECT_EQ(first.at("replace"), "0 [new] 2");
  EXPECT_EQ(KeyedLines(ReadWholeFile(drive + "/REPORT.TXT")), expected);
  EXPECT_FALSE(std::filesystem::exists(drive + "/OUT.$$$"));

  const std::string screen = ReadWholeFile(drive + "/SCREEN.BIN");
  ASSERT_EQ(screen.size(), kScreenBytes);
  EXPECT_EQ(ScreenRow(screen, 1), "HOSTCHK");
  EXPECT_EQ(RowAttribute(screen, 1), 0x0B);  // light cyan on the start-up background
  EXPECT_EQ(ScreenRow(screen, 2), "^C");
  EXPECT_EQ(ScreenRow(screen, 3), "");
}

// The line of a program's output that starts with "Runtime error", empty
// when there is none.
std::string RuntimeErrorLine(const std::string& output) {
  for (const std::string& line : SplitLines(output, "\n")) {
    const std::string text = !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    if (text.rfind("Runtime error", 0) == 0) return text;
  }
  return {};
}

// How a run went, as the comparison needs it.
struct BoardRun {
  int Status = -1;
  std::string ErrorLine;
  std::string Bulletin;  // empty when none was written
  std::string Log;       // standard output, as a batch file keeps it
};

// The Linux kavro on the board, in its BBS directory with drive C: mapped
// to the board; its standard error (the warnings) in *err if asked for.
BoardRun LinuxRun(const std::string& board, const std::vector<std::string>& words, std::string* err = nullptr) {
  ProcessRun run("kavro", words, board + "/BBS");
  run.Environment = {{"KAVRO_DRIVE_C", board}};
  const ProcessResult result = RunProcess(run);
  if (err != nullptr) *err = result.Err;
  const std::string bulletin = board + "/BBS/TEXT/" + (words.empty() ? "" : words[0]) + ".ANS";
  return {result.Status, RuntimeErrorLine(result.Out),
          std::filesystem::exists(bulletin) ? ReadWholeFile(bulletin) : std::string(), result.Out};
}

// KAVRO.EXE on the board under DOSBox (the board is drive C:), its
// standard output in C:\OUT.TXT and its status recorded by STATUS.BAT;
// then the screen saved to C:\SCREEN.BIN.
BoardRun DosRun(const DosTools& tools, const std::string& directory, const std::string& board, const std::string& words,
                std::string* screen = nullptr) {
  const std::map<std::string, std::string> status =
      KeyedLines(RunOnDosDrive(tools, directory, board, {"KAVRO.EXE", "SCRDUMP.EXE"},
                               "cd \\BBS\n"
                               "\\KAVRO " + words + " > C:\\OUT.TXT\n"
                               "call \\STATUS.BAT kavro\n"
                               "\\SCRDUMP C:\\SCREEN.BIN\n"));
  BoardRun run;
  if (status.count("kavro") != 0) run.Status = std::stoi(status.at("kavro"));
  run.Log = ReadWholeFile(board + "/OUT.TXT");
  run.ErrorLine = RuntimeErrorLine(run.Log);
  const std::string name = words.substr(0, words.find(' '));
  const std::string bulletin = board + "/BBS/TEXT/" + name + ".ANS";
  if (std::filesystem::exists(bulletin)) run.Bulletin = ReadWholeFile(bulletin);
  if (screen != nullptr) *screen = ReadWholeFile(board + "/SCREEN.BIN");
  return run;
}

// The sample board with and without "/A": the plain bulletin byte for
// byte; with a panel, the table byte for byte below one of the panels; the
// same statuses. The old bulletin is there, so no warning reaches the
// screen, which shows what the Linux kavro's screen model shows (the
// elapsed time apart: the runs take their own time).
TEST(DosKavro, TheSampleBoardGivesTheLinuxBulletinAndScreen) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::string linuxBoard = SampleBoard(directory.Path, "linux");
  const std::string dosBoard = SampleBoard(directory.Path, "dos");
  WriteWholeFile(dosBoard + "/BBS/TEXT/TOPDL.ANS", "old\r\n");

  const BoardRun plain = LinuxRun(linuxBoard, {"TOPDL", "/A"});
  ASSERT_EQ(plain.Status, 0);
  std::string screen;
  const BoardRun dosPlain = DosRun(tools, directory.Path, dosBoard, "TOPDL /A", &screen);
  EXPECT_EQ(dosPlain.Status, 0);
  EXPECT_EQ(dosPlain.Bulletin, plain.Bulletin);

  const std::string plainHeader = "~SC\r\n" + CrLfLines(PlainFrameLines());
  ASSERT_EQ(plain.Bulletin.rfind(plainHeader, 0), 0u);
  const std::string table = plain.Bulletin.substr(plainHeader.size());
  const BoardRun dosPanel = DosRun(tools, directory.Path, dosBoard, "TOPDL");
  EXPECT_EQ(dosPanel.Status, 0);
  bool onePanel = false;
  for (int panel = kFirstPanel; panel <= kLastPanel; ++panel)
    onePanel = onePanel || dosPanel.Bulletin == "~SC\r\n" + CrLfLines(PanelLines(panel)) + table;
  EXPECT_TRUE(onePanel) << dosPanel.Bulletin;

  // The Linux kavro's screen model for the same run, in this process.
  setenv("KAVRO_DRIVE_C", linuxBoard.c_str(), 1);
  const InProcessRun model = RunKavroInProcess(linuxBoard + "/BBS");
  unsetenv("KAVRO_DRIVE_C");
  ASSERT_EQ(model.Status, 0);
  ASSERT_EQ(screen.size(), kScreenBytes);
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string modelRow;
    std::string dosRow;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = Screen().Cells[row - 1][column - 1];
      const size_t at = ((row - 1) * kScreenColumns + column - 1) * 2;
      modelRow += {static_cast<char>(cell.Character), static_cast<char>(cell.Attribute)};
      dosRow += screen.substr(at, 2);
    }
    if (ScreenRow(screen, row).find(" seconds.") != std::string::npos) {
      // Reported, not asserted: KAVRO's own time under DOSBox at cycles=max.
      RecordProperty("dos_elapsed", ScreenRow(screen, row));
      RecordProperty("dos_program_bytes", static_cast<int>(std::filesystem::file_size(tools.Build + "/KAVRO.EXE")));
      continue;
    }
    EXPECT_EQ(dosRow, modelRow) << "row " << row << ": " << ScreenRow(screen, row);
  }
}

// Boards that end the run or warn: the same status, error line and
// bulletin as the Linux kavro's, and a log (KAVRO > OUT.TXT) that holds the
// error line and then what the Linux kavro says on standard error, in the
// same order: its error in plain words, then its warnings.
TEST(DosKavro, FixtureBoardsEndAsOnLinux) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  const struct {
    const char* Name;
    std::vector<std::string> Options;  // kavro-mkboard's
    std::function<void(const std::string& bbs)> Change;
    const char* Words;
    int Status;  // the Linux kavro's
    const char* DosError = nullptr;  // the error in words where DOS says it otherwise
  } kCases[] = {
      // a file list that is not there: file not found at its open, said in words
      {"nofa", {}, RemoveTheGamesList, "TOPDL /A", 2, "kavro: cannot open \"C:\\BBS\\FILES\\GAMES\\GAMES.FA\": file not found (DOS error 2)"},
      // FAREAS.DAT cut in its last record: a warning, the whole records ranked,
      // and one for the exclusion that named the area cut off
      {"short", {}, CutTheLastAreaRecord, "TOPDL /A", 0},
      // EXCLUDE.KVR written with LF alone
      {"lf",
       {},
       [](const std::string& bbs) {
         std::string list = ReadWholeFile(bbs + "/EXCLUDE.KVR");
         std::string lf;
         for (char c : list)
           if (c != '\r') lf += c;
         WriteWholeFile(bbs + "/EXCLUDE.KVR", lf);
       },
       "TOPDL /A", 0},
      // an exclusion list of 100 entries, none naming an area: 20 warnings and a count
      {"list", {}, [](const std::string& bbs) { WriteWholeFile(bbs + "/EXCLUDE.KVR", NumberedLines(100)); }, "TOPDL /A", 0},
      // file lists larger than a segment: one record more than 64 KB holds
      {"big", {"--areas", "2", "--files-per-area", std::to_string(0x10000 / kFileRecordSize + 1)},
       [](const std::string&) {}, "TOPDL /A", 0},
      // a NUL in CONFIG.TG's DataPath: the stored path refused, not cut short
      {"nul", {}, PutANulInTheDataPath, "TOPDL /A", 3},
      // a ROOTNAME that is a device name: refused before anything is read
      {"device", {}, [](const std::string&) {}, "AUX /A", 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TemporaryDirectory directory;
    const std::string linuxBoard = SampleBoard(directory.Path, "linux", c.Options);
    const std::string dosBoard = SampleBoard(directory.Path, "dos", c.Options);
    c.Change(linuxBoard + "/BBS");
    c.Change(dosBoard + "/BBS");
    std::vector<std::string> words;
    for (const std::string& word : SplitLines(c.Words, " ")) words.push_back(word);
    std::string linuxErr;
    const BoardRun expected = LinuxRun(linuxBoard, words, &linuxErr);
    EXPECT_EQ(expected.Status, c.Status);
    const BoardRun got = DosRun(tools, directory.Path, dosBoard, c.Words);
    EXPECT_EQ(got.Status, expected.Status);
    EXPECT_EQ(got.ErrorLine, expected.ErrorLine);
    EXPECT_EQ(got.Bulletin, expected.Bulletin);
    std::vector<std::string> log = expected.ErrorLine.empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{expected.ErrorLine};
    for (std::string line : SplitLines(linuxErr, "\n")) {
      // DOS opens the stored path itself: no host path in brackets.
      for (size_t at; (at = line.find(" (" + linuxBoard + "/")) != std::string::npos;)
        line.erase(at, line.find(')', at) + 1 - at);
      if (!line.empty()) log.push_back(line);
    }
    if (c.DosError != nullptr) {
      ASSERT_GE(log.size(), 2u);
      log[1] = c.DosError;
    }
    // KAVRO.EXE holds 3 KB of warnings: the first ones whole, then a line
    // that counts the rest, where Linux's go on.
    const std::string leftOut = " more warnings are left out: there is no room for them";
    if (const size_t at = got.Log.find(leftOut); at != std::string::npos) {
      const size_t kept = static_cast<size_t>(std::count(got.Log.begin(), got.Log.begin() + at, '\n'));
      ASSERT_LT(kept, log.size());
      const size_t counted = log.size() - kept;
      log.resize(kept);
      log.push_back("kavro: warning: " + std::to_string(counted) + leftOut);
    }
    EXPECT_EQ(got.Log, CrLfLines(log));
  }
}

// A failed night's report as the screen shows it, with standard output
// the console, a file and NUL: the error line on a row of its own below the
// area being read, the error in plain words once, on the screen as well
// when the log takes standard output.
TEST(DosKavro, TheReportStandsOnTheScreenOnceWhereverStandardOutputGoes) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  const std::string errorLine = "Runtime error 002 at 0001:0010.";
  const std::string plain = "kavro: cannot open \"C:\\BBS\\FILES\\GAMES\\GAMES.FA\": file not found (DOS error 2)";
  const struct {
    const char* Redirection;
    std::vector<std::string> Rows;  // the screen's rows from row 6 on
    std::string Log;                // what C:\OUT.TXT holds after
  } kCases[] = {
      {"", {errorLine, plain}, ""},                                     // the console: everything once
      {"> C:\\OUT.TXT", {plain}, CrLfLines({errorLine, plain})},          // a log: the words on the screen too
      {"> NUL", {plain}, ""},                                           // NUL: the same
  };
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "dos");
  std::filesystem::remove(board + "/BBS/FILES/GAMES/GAMES.FA");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Redirection);
    WriteWholeFile(board + "/OUT.TXT", "");
    EXPECT_EQ(RunOnDosDrive(tools, directory.Path, board, {"KAVRO.EXE", "SCRDUMP.EXE"},
                            "cd \\BBS\n"
                            "\\KAVRO TOPDL " + std::string(c.Redirection) + "\n"
                            "call \\STATUS.BAT kavro\n"
                            "\\SCRDUMP C:\\SCREEN.BIN\n"),
              "kavro 2\r\n");
    const std::string screen = ReadWholeFile(board + "/SCREEN.BIN");
    ASSERT_EQ(screen.size(), kScreenBytes);
    EXPECT_EQ(ScreenRow(screen, 5), " Reading... Comm Programs");
    std::vector<std::string> rows;
    for (int row = 6; row <= kScreenRows && !ScreenRow(screen, row).empty(); ++row) rows.push_back(ScreenRow(screen, row));
    EXPECT_EQ(rows, c.Rows);
    EXPECT_EQ(ReadWholeFile(board + "/OUT.TXT"), c.Log);
  }
}

// The stored path of the counted field at `at` (its length byte, then its
// characters) replaced by another.
void ReplaceStoredPath(std::string& record, size_t at, const std::string& path) {
  record[at] = static_cast<char>(path.size());
  record.replace(at + 1, path.size(), path);
}

// What DOS cannot make said first and plainly, with the status of old
// (a ROOTNAME with a dot, with or without the extension typed); a long
// ROOTNAME told under the name DOS writes; and a missing directory stored
// with "/" told as path not found, as on Linux.
TEST(DosKavro, RootNamesAndStoredSlashesAreToldAsDosTakesThem) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  const struct {
    const char* Words;
    const char* DataPath;  // CONFIG.TG's, where the case changes it
    int Status;
    std::vector<std::string> Log;
    std::set<std::string> Text;  // the TEXT directory after the run
  } kCases[] = {
      // the extension typed: refused before anything is read, the old bulletin kept
      {"TOPDL.ANS", nullptr, 2,
       {"Runtime error 002 at 0001:0080.",
        "kavro: cannot create \"TOPDL.ANS.ANS\": \"TOPDL.ANS\" is not a DOS base name: leave out the .ANS, as in kavro "
        "TOPDL"},
       {"TOPDL.ANS"}},
      // another dot
      {"TOP.DL /A", nullptr, 2,
       {"Runtime error 002 at 0001:0080.",
        "kavro: cannot create \"TOP.DL.ANS\": \"TOP.DL\" is not a DOS base name: a base name has no dot; give one of at "
        "most 8 characters, as in kavro TOPDL"},
       {"TOPDL.ANS"}},
      // longer than 8 characters: the name DOS cuts it to
      {"TOPDOWNLOADS /A", nullptr, 0,
       {"kavro: warning: the ROOTNAME \"TOPDOWNLOADS\" is no DOS base name (at most 8 characters, no blank, dot, "
        "control character or any of \"*+,/:;<=>?[\\]|): DOS writes the bulletin as \"TOPDOWNL.ANS\"",
        "kavro: warning: created \"C:\\BBS\\TEXT\\TOPDOWNLOADS.ANS\", a bulletin that was not there before: if the BBS "
        "shows another one, check the ROOTNAME"},
       {"TOPDL.ANS", "TOPDOWNL.ANS"}},
      // a missing directory stored with "/": path not found
      {"TOPDL /A", "C:/BBS/NODATA/", 3,
       {"Runtime error 003 at 0001:0010.",
        "kavro: cannot open \"C:/BBS/NODATA/FAREAS.DAT\" (C:\\BBS\\NODATA\\FAREAS.DAT): path not found (DOS error 3)"},
       {"TOPDL.ANS"}},
  };
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "dos");
  const std::string config = ReadWholeFile(board + "/BBS/CONFIG.TG");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Words);
    std::string changed = config;
    if (c.DataPath != nullptr) ReplaceStoredPath(changed, kDataPathOffset, c.DataPath);
    WriteWholeFile(board + "/BBS/CONFIG.TG", changed);
    std::filesystem::remove(board + "/BBS/TEXT/TOPDOWNL.ANS");
    WriteWholeFile(board + "/BBS/TEXT/TOPDL.ANS", "old\r\n");
    const BoardRun run = DosRun(tools, directory.Path, board, c.Words);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Log, CrLfLines(c.Log));
    EXPECT_EQ(Entries(board + "/BBS/TEXT"), c.Text);
    EXPECT_EQ(ReadWholeFile(board + "/BBS/TEXT/TOPDL.ANS"), "old\r\n");
  }
}

// Mounts a tmpfs (of 4 KB blocks) of the bytes on the directory, in a mount
// namespace of this process's own (as root, or as root of a user namespace
// of its own); empty, or why it could not.
std::string MountOwnFileSystem(const std::string& directory, size_t bytes) {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no mount namespace of its own (") + std::strerror(errno) + "; needs root or user namespaces)";
    WriteWholeFile("/proc/self/setgroups", "deny");
    WriteWholeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteWholeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", directory.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
    return std::string("no tmpfs mounted in its own namespace (") + std::strerror(errno) + ")";
  return {};
}

// Runs the steps in a child process with the directory on a file system of
// its own (MountOwnFileSystem), so that this process keeps its namespaces;
// the child then copies the directory's files into `copy`. Empty, or why
// the file system could not be had.
std::string WithOwnFileSystem(const std::string& directory, size_t bytes, const std::string& copy,
                              const std::function<void()>& steps) {
  int reasons[2];
  if (pipe(reasons) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(reasons[0]);
    const std::string reason = MountOwnFileSystem(directory, bytes);
    if (reason.empty()) {
      steps();
      std::filesystem::create_directories(copy);
      for (const auto& entry : std::filesystem::directory_iterator(directory))
        std::filesystem::copy(entry.path(), copy + "/" + entry.path().filename().string());
    }
    if (!reason.empty() && write(reasons[1], reason.data(), reason.size()) < 0) _exit(2);
    _exit(0);
  }
  close(reasons[1]);
  std::string reason;
  char buffer[256];
  for (ssize_t n; (n = read(reasons[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, static_cast<size_t>(n));
  close(reasons[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
  return reason;
}

// Fills the directory's file system with FILL up to its last block.
void FillFileSystem(const std::string& directory) {
  const int fd = open((directory + "/FILL").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string block(4096, 'f');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) close(fd);
}

// The TEXT directory on a full file system of 4 KB blocks: DOSBox takes
// the small bulletin's writes into its buffers, and the host's "no space
// left" is lost at the close. KAVRO finds the closed file shorter than
// what it wrote and ends with 101 (a disk write error), the old bulletin
// kept and no TOPDL.$$$ left.
TEST(DosKavro, AFullHostDiskKeepsTheOldBulletin) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "dos");
  const std::string text = board + "/BBS/TEXT";
  const std::string after = directory.Path + "/after";  // what TEXT held after the run
  const std::string reason = WithOwnFileSystem(text, 16 * 1024, after, [&] {
    WriteWholeFile(text + "/TOPDL.ANS", "old\r\n");
    FillFileSystem(text);
    DosRun(tools, directory.Path, board, "TOPDL /A");
  });
  if (!reason.empty()) GTEST_SKIP() << reason;
  EXPECT_EQ(KeyedLines(ReadWholeFile(board + "/STATUS.TXT")).at("kavro"), "101");
  EXPECT_EQ(RuntimeErrorLine(ReadWholeFile(board + "/OUT.TXT")), "Runtime error 101 at 0001:0090.");
  EXPECT_EQ(ReadWholeFile(after + "/TOPDL.ANS"), "old\r\n");
  EXPECT_EQ(Entries(after), (std::set<std::string>{"FILL", "TOPDL.ANS"}));
}

// Two old bulletins whose names differ in case alone, as a Linux
// directory can hold them: DOS deletes the one it sees, and the rename
// then finds the other in the name's place and fails. The old file is
// gone, so the new one stays as TOPDL.$$$, whole, and the message on the
// screen names it; the status is DOS's for the rename.
TEST(DosKavro, ARenameThatFailsAfterTheOldBulletinWentKeepsTheNewOne) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const BoardRun expected = LinuxRun(SampleBoard(directory.Path, "linux"), {"TOPDL", "/A"});
  ASSERT_EQ(expected.Status, 0);
  const std::string board = SampleBoard(directory.Path, "dos");
  const std::string text = board + "/BBS/TEXT";
  WriteWholeFile(text + "/TOPDL.ANS", "old\r\n");
  WriteWholeFile(text + "/topdl.ans", "old\r\n");
  std::string screen;
  const BoardRun run = DosRun(tools, directory.Path, board, "TOPDL /A", &screen);
  EXPECT_EQ(run.Status, 5);
  EXPECT_EQ(run.ErrorLine, "Runtime error 005 at 0001:00A0.");
  ASSERT_TRUE(std::filesystem::exists(text + "/TOPDL.$$$"));
  EXPECT_EQ(ReadWholeFile(text + "/TOPDL.$$$"), expected.Bulletin);
  EXPECT_EQ(Entries(text).size(), 2u);  // one of the old two, and the new one
  const std::string shown = ScreenCharacters(screen);
  EXPECT_NE(shown.find("the new one is kept as C:\\BBS\\TEXT\\TOPDL.$$$"), std::string::npos) << shown;
}

// The stored path of the counted field at `at` (its length byte, then its
// characters) lengthened by ".\" up to `length` characters at most: the
// same directory, named the long way.
void LengthenStoredPath(std::string& record, size_t at, size_t length) {
  std::string path = record.substr(at + 1, static_cast<unsigned char>(record[at]));
  while (path.size() + 2 <= length) path += ".\\";
  record[at] = static_cast<char>(path.size());
  record.replace(at + 1, path.size(), path);
}

// Lines of EXCLUDE.KVR longer than an entry, one longer than the part of a
// line that the list looks at: the warnings read their names again, from
// the first line on, as far as they show them.
TEST(DosKavro, LongExclusionLinesAreToldByTheirNames) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "dos");
  WriteWholeFile(board + "/BBS/EXCLUDE.KVR",
                 "  FIRSTLONGNAME\r\n" + std::string(5000, 'Y') + "\r\nSHORT\r\nLASTLONGNAME   \r\n");
  std::string screen;
  const BoardRun run = DosRun(tools, directory.Path, board, "TOPDL /A", &screen);
  EXPECT_EQ(run.Status, 0);
  const std::string shown = ScreenCharacters(screen);
  const std::string names[] = {"line 1: \"FIRSTLONGNAME\"", "line 2: \"" + std::string(40, 'Y') + "\"",
                               "line 3: \"SHORT\"", "line 4: \"LASTLONGNAME\""};
  for (const std::string& name : names)
    EXPECT_NE(shown.find(name), std::string::npos) << name << " in\n" << shown;
}

// Makes the board one at the DOS heap's worst: every kind of warning at
// its cap (21 file lists and FAREAS.DAT ending in a partial record, 21
// exclusion lines of 40 characters naming no area, the top files'
// description entries naming other files), the stored paths as long as DOS
// opens them, and lists longer than the largest read buffer.
void MakeHeapWorstBoard(const std::string& board) {
  // DOSBox opens a path of at most 80 characters: the directory's 66 and
  // a file name of up to 12.
  constexpr size_t kLongDirectory = 66;
  // Every entry's offset lies inside the .FAD.
  constexpr size_t kDescriptionBytes = 16 * 1024;
  const std::string bbs = board + "/BBS";
  std::string config = ReadWholeFile(bbs + "/CONFIG.TG");
  LengthenStoredPath(config, kDataPathOffset, kLongDirectory);
  LengthenStoredPath(config, kTextPathOffset, kLongDirectory);
  WriteWholeFile(bbs + "/CONFIG.TG", config);
  std::string areas = ReadWholeFile(bbs + "/DATA/FAREAS.DAT");
  for (size_t at = 0; at + kFileAreaRecordSize <= areas.size(); at += kFileAreaRecordSize)
    LengthenStoredPath(areas, at + kAreaDirPathOffset, kLongDirectory);
  WriteWholeFile(bbs + "/DATA/FAREAS.DAT", areas + std::string(7, 'y'));
  for (const auto& file : std::filesystem::recursive_directory_iterator(bbs + "/FILES")) {
    const std::string path = file.path().string();
    if (file.path().extension() == ".FA") WriteWholeFile(path, ReadWholeFile(path) + std::string(50, 'x'));
    // Each entry's name is twelve form feeds.
    if (file.path().extension() == ".FAD") WriteWholeFile(path, std::string(kDescriptionBytes, '\x0C'));
  }
  std::vector<std::string> lines;
  for (int line = 0; line <= 20; ++line) lines.push_back("Z" + std::to_string(1000000 + line) + std::string(32, 'Q'));
  WriteWholeFile(bbs + "/EXCLUDE.KVR", CrLfLines(lines));
  WriteWholeFile(bbs + "/TEXT/TOPDL.ANS", "old\r\n");
}

// The board at the DOS heap's worst has more warnings than the DOS build
// holds: the first ones are kept whole and the rest counted in a last
// line, and the run ends as on Linux, with the plain frame and with a
// panel (whose lines take the same memory whichever is drawn), and no
// temporary file left.
TEST(DosKavro, ABoardAtTheHeapsWorstRunsWithItsWarningsCounted) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  // Lists longer than the largest read buffer (12 KB).
  const std::vector<std::string> options = {"--areas", "30", "--files-per-area", "140"};
  TemporaryDirectory directory;
  const std::string linuxBoard = SampleBoard(directory.Path, "linux", options);
  const std::string dosBoard = SampleBoard(directory.Path, "dos", options);
  MakeHeapWorstBoard(linuxBoard);
  MakeHeapWorstBoard(dosBoard);
  std::string linuxWarnings;
  const BoardRun expected = LinuxRun(linuxBoard, {"TOPDL", "/A"}, &linuxWarnings);
  ASSERT_EQ(expected.Status, 0);
  ASSERT_GT(linuxWarnings.size(), 8u * 1024);  // far more than the DOS build holds
  for (const char* words : {"TOPDL /A", "TOPDL"}) {
    SCOPED_TRACE(words);
    std::string screen;
    const BoardRun run = DosRun(tools, directory.Path, dosBoard, words, &screen);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.ErrorLine, "");
    const std::string table = expected.Bulletin.substr(expected.Bulletin.find("|08\xDA[ |07#"));
    ASSERT_GE(run.Bulletin.size(), table.size());
    EXPECT_EQ(run.Bulletin.substr(run.Bulletin.size() - table.size()), table);
    EXPECT_EQ(Entries(dosBoard + "/BBS/TEXT"), std::set<std::string>{"TOPDL.ANS"});
    const std::string shown = ScreenCharacters(screen);
    EXPECT_NE(shown.find(" more warnings are left out: there is no room for them"), std::string::npos) << shown;
  }
}

// The exclusion list at its cap on a board of 1001 areas, each line
// naming one: the 1000 entries fit beside everything else the run needs,
// the 1000th still excludes its area and the 1001st is left out with a
// warning, as on Linux: the same status, bulletin and warnings.
TEST(DosKavro, AListPastItsCapEndsAsOnLinux) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::vector<std::string> options = {"--areas", "1001", "--files-per-area", "2"};
  const std::string linuxBoard = SampleBoard(directory.Path, "linux", options);
  const std::string dosBoard = SampleBoard(directory.Path, "dos", options);
  const std::string areas = ReadWholeFile(linuxBoard + "/BBS/DATA/FAREAS.DAT");
  std::vector<std::string> names;
  for (size_t at = 0; at + kFileAreaRecordSize <= areas.size(); at += kFileAreaRecordSize)
    names.push_back(DecodeFileAreaRecord({reinterpret_cast<const uint8_t*>(areas.data()) + at, kFileAreaRecordSize})
                        .AreaFileName);
  ASSERT_EQ(names.size(), 1001u);
  for (const std::string& board : {linuxBoard, dosBoard}) {
    WriteWholeFile(board + "/BBS/EXCLUDE.KVR", CrLfLines(names));
    WriteWholeFile(board + "/BBS/TEXT/TOPDL.ANS", "old\r\n");  // no warning of a new bulletin
  }
  std::string linuxWarnings;
  const BoardRun expected = LinuxRun(linuxBoard, {"TOPDL", "/A"}, &linuxWarnings);
  ASSERT_EQ(expected.Status, 0);
  EXPECT_EQ(linuxWarnings, "kavro: warning: EXCLUDE.KVR line 1001: \"" + names[1000] +
                               "\" and any lines after it are left out: the list holds at most 1000 entries\n");
  std::string screen;
  const BoardRun got = DosRun(tools, directory.Path, dosBoard, "TOPDL /A", &screen);
  EXPECT_EQ(got.Status, expected.Status);
  EXPECT_EQ(got.ErrorLine, expected.ErrorLine);
  EXPECT_EQ(got.Bulletin, expected.Bulletin);
  // The warning on the DOS screen, run on over its rows: the characters of
  // the rows one after the other hold it.
  const std::string shown = ScreenCharacters(screen);
  for (const std::string& line : SplitLines(linuxWarnings, "\n")) {
    if (line.empty()) continue;
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  }
}

// The switches of the other builds' layers that the DOS build leaves out:
// --check says so and ends with status 1, and --help does not offer it.
TEST(DosKavro, TheCheckIsLeftOutAndSaysSo) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  TemporaryDirectory directory;
  const std::string drive = DosDrive(directory);
  EXPECT_EQ(RunOnDosDrive(tools, directory.Path, drive, {"KAVRO.EXE"},
                          "KAVRO --check > C:\\CHECK.TXT\n"
                          "call STATUS.BAT check\n"
                          "KAVRO --help > C:\\HELP.TXT\n"
                          "call STATUS.BAT help\n"),
            "check 1\r\nhelp 0\r\n");
  EXPECT_EQ(ReadWholeFile(drive + "/CHECK.TXT"),
            "kavro: --check is not part of the DOS build; check the board with kavro on Linux or Windows\r\n");
  const std::string help = ReadWholeFile(drive + "/HELP.TXT");
  EXPECT_EQ(help.rfind("Usage: kavro ROOTNAME [/A]\r\n       kavro [/? | -? | --help | /V | --version]\r\n", 0), 0u)
      << help;
  EXPECT_EQ(help.find("--json"), std::string::npos);
}

// The download for DOS, itself under an 8.3 name that a DOS board's file
// list can hold (KAVRO101.ZIP for 1.01): KAVRO.EXE as built, its manual and
// the licence, all under 8.3 names, the texts' lines ended by CR LF alone.
TEST(DosKavro, ThePackageHoldsTheProgramItsManualAndTheLicenceForDos) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  const std::string unzip = "/usr/bin/unzip";
  if (!std::filesystem::exists(unzip)) SKIP_FOR_MISSING_TOOL("unzip", "unzip");
  std::string name = "KAVRO";
  for (char c : kVersionNumber)
    if (c != '.') name += c;
  name = name.substr(0, 8);
  const std::string zip = tools.Build + "/" + name + ".ZIP";
  const ProcessResult names = RunProcess(ProcessRun(unzip, {"-Z1", zip}));
  ASSERT_EQ(names.Status, 0) << names.Err;
  EXPECT_EQ(names.Out, "KAVRO.EXE\nKAVRO.TXT\nLICENSE.TXT\n");
  EXPECT_EQ(RunProcess(ProcessRun(unzip, {"-p", zip, "KAVRO.EXE"})).Out, ReadWholeFile(tools.Build + "/KAVRO.EXE"));
  for (const char* text : {"KAVRO.TXT", "LICENSE.TXT"}) {
    SCOPED_TRACE(text);
    const std::string bytes = RunProcess(ProcessRun(unzip, {"-p", zip, text})).Out;
    ASSERT_FALSE(bytes.empty());
    size_t lineFeeds = 0;
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
      ++lineFeeds;
      ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line feed without CR at byte " << at;
    }
    EXPECT_EQ(lineFeeds, static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\r')));
  }
  EXPECT_NE(RunProcess(ProcessRun(unzip, {"-p", zip, "KAVRO.TXT"})).Out.find("KAVRO TOPDL > KAVRO.LOG\r\n    IF ERRORLEVEL 1"), std::string::npos);
  EXPECT_NE(RunProcess(ProcessRun(unzip, {"-p", zip, "LICENSE.TXT"})).Out.find("MIT License\r\n"), std::string::npos);
}

// KAVRO.EXE with the words, started by RUNIN (tests/dos/run_in-dos.cpp) in
// the mode with the kilobytes free, in the board's BBS directory; then the
// screen saved. The report's lines, the screen and the bulletin.
struct LimitedRun {
  std::map<std::string, std::string> Report;
  std::string Screen;
  std::string Bulletin;
  std::set<std::string> TextFiles;  // what the TEXT directory holds after
};

// A line of RUNIN's report, "none" where it has none.
std::string Field(const LimitedRun& run, const std::string& name) {
  const auto line = run.Report.find(name);
  return line == run.Report.end() ? "none" : line->second;
}

LimitedRun RunInDos(const DosTools& tools, const std::string& directory, const std::string& board, const std::string& mode,
                    const std::string& words, int kilobytes = 128) {
  EXPECT_EQ(RunOnDosDrive(tools, directory, board, {"KAVRO.EXE", "RUNIN.EXE", "SCRDUMP.EXE"},
                          "cd \\BBS\n"
                          "\\RUNIN C:\\RUNIN.TXT " + mode + " " + std::to_string(kilobytes) + " \\KAVRO.EXE " +
                              words + "\n"
                          "call \\STATUS.BAT runin\n"
                          "\\SCRDUMP C:\\SCREEN.BIN\n"),
            "runin 0\r\n");
  const std::string text = board + "/BBS/TEXT";
  const std::string bulletin = text + "/TOPDL.ANS";
  return {KeyedLines(ReadWholeFile(board + "/RUNIN.TXT")), ReadWholeFile(board + "/SCREEN.BIN"),
          std::filesystem::exists(bulletin) ? ReadWholeFile(bulletin) : std::string(), Entries(text)};
}

// 100 areas of 1,000 files: the board of the speed figures, whose areas
// are still being read a fifth of a second into the run.
const std::vector<std::string> kLargeBoard = {"--areas", "100", "--files-per-area", "1000"};

// The sample board and a board of 100,000 records in 128 KB of free
// conventional memory: status 0 and the Linux kavro's bulletin. Reported,
// not asserted: the least free memory KAVRO runs in, what of it the run
// wrote to, its deepest stack, its time by its own count and its size.
TEST(DosKavro, RunsIn128KilobytesOfFreeMemory) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  const struct {
    const char* Name;
    std::vector<std::string> Options;  // kavro-mkboard's
  } kBoards[] = {
      {"sample", {}},          // the sample board
      {"large", kLargeBoard},  // 100,000 records
  };
  for (const auto& b : kBoards) {
    SCOPED_TRACE(b.Name);
    TemporaryDirectory directory;
    const BoardRun expected = LinuxRun(SampleBoard(directory.Path, "linux", b.Options), {"TOPDL", "/A"});
    ASSERT_EQ(expected.Status, 0);
    const LimitedRun run = RunInDos(tools, directory.Path, SampleBoard(directory.Path, "dos", b.Options), "LEAST", "TOPDL /A");
    EXPECT_EQ(Field(run, "free"), "131072");
    EXPECT_EQ(Field(run, "status"), "0");
    EXPECT_EQ(Field(run, "vectors"), "kept");
    EXPECT_EQ(run.Bulletin, expected.Bulletin);
    std::string elapsed;
    for (int row = 1; row <= kScreenRows && run.Screen.size() == kScreenBytes; ++row)
      if (ScreenRow(run.Screen, row).find(" seconds.") != std::string::npos) elapsed = ScreenRow(run.Screen, row);
    const std::string prefix = std::string("dos_") + b.Name + "_";
    RecordProperty(prefix + "least_free_bytes", Field(run, "least"));
    RecordProperty(prefix + "used_bytes", Field(run, "touched"));
    RecordProperty(prefix + "stack_bytes", Field(run, "stack"));
    RecordProperty(prefix + "elapsed", elapsed);
    std::printf("KAVRO.EXE (%ju bytes), %s board: runs with %s bytes free at least, uses %s at run time "
                "(stack %s); %s\n",
                static_cast<uintmax_t>(std::filesystem::file_size(tools.Build + "/KAVRO.EXE")), b.Name,
                Field(run, "least").c_str(), Field(run, "touched").c_str(), Field(run, "stack").c_str(), elapsed.c_str());
  }
}

// The lists are read in the largest blocks that the heap holds beside
// everything else of a run, 12 KB, where the other record files take 4 KB
// at a time: RUNIN counts KAVRO's reads (int 21h AH=3Fh) on the board of
// 100 lists of 93,000 bytes, eight reads each, in 128 KB of free memory.
TEST(DosKavro, TheListsAreReadIn12KilobyteBlocks) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  constexpr size_t kListBlockBytes = 12 * 1024 / kFileRecordSize * kFileRecordSize;
  constexpr int kLists = 100;
  constexpr int kReadsPerList = 8;  // 93,000 bytes in blocks of 12,276
  constexpr int kOtherReads = 50;   // CONFIG.TG, FAREAS.DAT, EXCLUDE.KVR and the ten .FADs, with room
  TemporaryDirectory directory;
  const LimitedRun run = RunInDos(tools, directory.Path, SampleBoard(directory.Path, "dos", kLargeBoard), "READS", "TOPDL /A");
  EXPECT_EQ(Field(run, "status"), "0");
  EXPECT_EQ(Field(run, "largest"), std::to_string(kListBlockBytes));
  const int reads = std::stoi(Field(run, "reads"));
  EXPECT_GE(reads, kLists * kReadsPerList);
  EXPECT_LE(reads, kLists * kReadsPerList + kOtherReads);
}

// With less memory free than its code and its whole 64 KB data segment
// (with the stack at its top), DOS does not start KAVRO: "not enough
// memory", and the old bulletin stays. A header that asked for less would
// let it start with its stack beyond its memory.
TEST(DosKavro, WithoutRoomForItsSegmentsDosDoesNotStartIt) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  // The MZ header's SS, the data segment's paragraph: the code's size.
  const std::string program = ReadWholeFile(tools.Build + "/KAVRO.EXE");
  ASSERT_GE(program.size(), 16u);
  const size_t codeBytes =
      16 * (static_cast<unsigned char>(program[14]) | static_cast<size_t>(static_cast<unsigned char>(program[15])) << 8);
  const int kilobytes = static_cast<int>((codeBytes + 0x10000) / 1024);
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "dos");
  WriteWholeFile(board + "/BBS/TEXT/TOPDL.ANS", "old\r\n");
  const LimitedRun run = RunInDos(tools, directory.Path, board, "RUN", "TOPDL /A", kilobytes);
  EXPECT_EQ(Field(run, "free"), std::to_string(kilobytes * 1024));
  EXPECT_EQ(Field(run, "exec"), "8");
  EXPECT_EQ(run.Bulletin, "old\r\n");
}

// Ctrl-Break (int 1Bh) and Ctrl-C (int 23h) raised while KAVRO runs, as the
// BIOS and DOS raise them, and the Ctrl-C key left in the BIOS's keyboard
// buffer: "^C" at the next console output and status 255,
// the old bulletin kept and no TOPDL.$$$ left, whether the break came while
// the areas were read or while the new bulletin was being written; and
// the vectors given back at the end (int 23h DOS itself restores when a
// program ends, int 1Bh only the program).
TEST(DosKavro, CtrlBreakEndsTheRunAndKeepsTheOldBulletin) {
  const DosTools tools = FindDosTools();
  SKIP_WITHOUT_DOS_TOOLS(tools);
  const struct {
    const char* Mode;  // RUNIN's
    const char* Words;
  } kCases[] = {
      {"BREAK", "TOPDL /A"},   // Ctrl-Break while the areas are read
      {"CTRLC", "TOPDL /A"},   // Ctrl-C while the areas are read
      {"KEY", "TOPDL /A"},     // the Ctrl-C key, for which DOS does not look
      {"CREATE", "TOPDL /A"},  // Ctrl-Break while the plain bulletin is written
      {"CREATE", "TOPDL"},     // the same with a quotation panel
  };
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "dos", kLargeBoard);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.Mode) + " " + c.Words);
    WriteWholeFile(board + "/BBS/TEXT/TOPDL.ANS", "old\r\n");
    const LimitedRun run = RunInDos(tools, directory.Path, board, c.Mode, c.Words);
    EXPECT_EQ(Field(run, "raised"), "yes");
    EXPECT_EQ(Field(run, "status"), "255");
    EXPECT_EQ(Field(run, "vectors"), "kept");
    EXPECT_EQ(run.Bulletin, "old\r\n");
    EXPECT_EQ(run.TextFiles, std::set<std::string>{"TOPDL.ANS"});
    ASSERT_EQ(run.Screen.size(), kScreenBytes);
    // Where the cursor stood at that output: after a line or at its start.
    int breaks = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::string text = ScreenRow(run.Screen, row);
      for (size_t at = text.find("^C"); at != std::string::npos; at = text.find("^C", at + 2)) ++breaks;
    }
    EXPECT_EQ(breaks, 1);
  }
}

}  // namespace
