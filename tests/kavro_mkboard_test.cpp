// The sample board from kavro-mkboard, and whole runs of both programs on it.
#include "bbsfiles/records.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// One record of a .FA file, as the test reads it back.
struct ListedFile {
  std::string FileName;
  uint16_t Downloads = 0;
  std::string Description;  // its whole .FAD text
  bool operator==(const ListedFile&) const = default;
};

/// One area's list, by its base name.
using BoardLists = std::map<std::string, std::vector<ListedFile>>;

std::span<const uint8_t> BytesAt(const std::string& bytes, size_t offset, size_t size) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size};
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Every .FA on the board, its name on disk in either case, with its records
// decoded; by its base name in upper case.
BoardLists ReadLists(const std::string& board) {
  BoardLists lists;
  for (const auto& entry : fs::recursive_directory_iterator(board)) {
    const std::string extension = entry.path().extension().string();
    if (Upper(extension) != ".FA") continue;
    const std::string list = ReadWholeFile(entry.path().string());
    const std::string descriptions = ReadWholeFile(entry.path().string() + (extension == ".FA" ? "D" : "d"));
    std::vector<ListedFile>& files = lists[Upper(entry.path().stem().string())];
    for (size_t at = 0; at + kFileRecordSize <= list.size(); at += kFileRecordSize) {
      const FileRecord record = DecodeFileRecord(BytesAt(list, at, kFileRecordSize));
      const size_t offset = static_cast<size_t>(DescriptionOffset(record)) + kEntryNameSize;
      files.push_back({std::string(FileName(record)), Downloads(record),
                       descriptions.substr(std::min(offset, descriptions.size()), DescriptionLength(record))});
    }
  }
  return lists;
}

// The bulletin's ten table rows as file name and count.
std::vector<std::pair<std::string, unsigned>> TableRows(const std::string& bulletin) {
  static const std::regex row("[\xC3\xC0]\\[\\|07[ 0-9][0-9]\\|08\\]\xC4\\[\\|15([^|]*)\\|08\\]\xC4\\[\\|15 *([0-9]+)\\|08\\]");
  std::vector<std::pair<std::string, unsigned>> rows;
  for (auto it = std::sregex_iterator(bulletin.begin(), bulletin.end(), row); it != std::sregex_iterator(); ++it)
    rows.emplace_back((*it)[1].str(), static_cast<unsigned>(std::stoul((*it)[2].str())));
  return rows;
}

ProcessResult MakeBoard(std::vector<std::string> arguments) { return RunProcess(ProcessRun("kavro-mkboard", std::move(arguments))); }

// The board's main directory, C:\BBS, where CONFIG.TG is and a run starts:
// its name on disk in either case.
std::string MainDirectory(const std::string& board) {
  return board + (fs::exists(board + "/bbs") ? "/bbs" : "/BBS");
}

// kavro's run on the board: its status and the bulletin's table rows.
std::pair<int, std::vector<std::pair<std::string, unsigned>>> RankBoard(const std::string& board) {
  ProcessRun run("kavro", {"TOPDL"}, MainDirectory(board));
  run.Environment = {{"KAVRO_DRIVE_C", board}};
  const ProcessResult result = RunProcess(run);
  std::string bulletin;
  for (const auto& entry : fs::recursive_directory_iterator(board))
    if (Upper(entry.path().filename().string()) == "TOPDL.ANS") bulletin = ReadWholeFile(entry.path().string());
  return {result.Status, TableRows(bulletin)};
}

// The board's FAREAS.DAT records, its name on disk in either case.
std::vector<FileAreaRecord> ReadAreaTable(const std::string& board) {
  std::string table;
  for (const char* name : {"/BBS/DATA/FAREAS.DAT", "/bbs/data/fareas.dat"})
    if (fs::exists(board + name)) table = ReadWholeFile(board + name);
  std::vector<FileAreaRecord> areas;
  for (size_t at = 0; at + kFileAreaRecordSize <= table.size(); at += kFileAreaRecordSize)
    areas.push_back(DecodeFileAreaRecord(BytesAt(table, at, kFileAreaRecordSize)));
  return areas;
}

// Every file under the directory, by its relative path.
std::map<std::string, std::string> FilesUnder(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), directory).string()] = ReadWholeFile(entry.path().string());
  return files;
}

TEST(SampleBoard, BothProgramsRankItsTopTenWithoutTheExcludedArea) {
  TemporaryDirectory directory;
  const ProcessResult made = MakeBoard({directory.Path});
  ASSERT_EQ(made.Status, 0) << made.Err;
  // The lines to type next: for a POSIX shell, or for cmd.
  if (RunsWindowsPrograms()) {
    EXPECT_EQ(made.Out, "cd /d " + ProgramSidePath(directory.Path + "/BBS") + "\nset KAVRO_DRIVE_C=" +
                            ProgramSidePath(directory.Path) + "\n" + ProgramSidePath(WindowsProgram("kavro")) +
                            " TOPDL\n");
  } else {
    EXPECT_EQ(made.Out, "cd " + directory.Path + "/BBS\nKAVRO_DRIVE_C=" + directory.Path + " " +
                            BuiltProgram("kavro") + " TOPDL\n");
  }

  const std::string exclusions = ReadWholeFile(directory.Path + "/BBS/EXCLUDE.KVR");
  const std::string excluded = exclusions.substr(0, exclusions.find('\r'));
  const BoardLists lists = ReadLists(directory.Path);
  ASSERT_TRUE(lists.count(excluded));
  std::vector<unsigned> ranked;
  std::set<std::pair<std::string, unsigned>> rankedFiles;
  std::set<std::string> excludedNames;
  for (const auto& [area, files] : lists)
    for (const ListedFile& file : files) {
      if (area == excluded) {
        excludedNames.insert(file.FileName);
      } else {
        ranked.push_back(file.Downloads);
        rankedFiles.emplace(file.FileName, file.Downloads);
      }
    }
  std::sort(ranked.rbegin(), ranked.rend());
  ranked.resize(10);
  // The excluded area holds the board's highest count: ranking it would show.
  unsigned excludedTop = 0;
  for (const ListedFile& file : lists.at(excluded)) excludedTop = std::max<unsigned>(excludedTop, file.Downloads);
  ASSERT_GT(excludedTop, ranked.front());

  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    fs::remove(directory.Path + "/BBS/TEXT/TOPDL.ANS");
    ProcessRun run(program, {"TOPDL"}, directory.Path + "/BBS");
    run.Environment = {{"KAVRO_DRIVE_C", directory.Path}};
    const ProcessResult result = RunProcess(run);
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Writing C:\\BBS\\TEXT\\TOPDL.ANS... done."), std::string::npos) << result.Out;

    const auto rows = TableRows(ReadWholeFile(directory.Path + "/BBS/TEXT/TOPDL.ANS"));
    ASSERT_EQ(rows.size(), 10u);
    std::vector<unsigned> counts;
    for (const auto& [name, count] : rows) {
      counts.push_back(count);
      EXPECT_TRUE(rankedFiles.count({name, count})) << name << " with " << count << " is no ranked file";
      EXPECT_FALSE(excludedNames.count(name)) << name << " is in the excluded area";
    }
    EXPECT_EQ(counts, ranked);
  }
}

TEST(SampleBoard, DefaultBoardHasWhatARealBoardHas) {
  TemporaryDirectory directory;
  ASSERT_EQ(MakeBoard({directory.Path}).Status, 0);

  const std::string config = ReadWholeFile(directory.Path + "/BBS/CONFIG.TG");
  ASSERT_EQ(config.size(), kConfigRecordSize);
  const ConfigRecord record = DecodeConfigRecord(BytesAt(config, 0, config.size()));
  EXPECT_EQ(record.DataPath, "C:\\BBS\\DATA\\");
  EXPECT_EQ(record.TextPath, "C:\\BBS\\TEXT\\");
  EXPECT_TRUE(fs::is_directory(directory.Path + "/BBS/TEXT"));

  const std::string table = ReadWholeFile(directory.Path + "/BBS/DATA/FAREAS.DAT");
  ASSERT_EQ(table.size() % kFileAreaRecordSize, 0u);
  const size_t areaCount = table.size() / kFileAreaRecordSize;
  EXPECT_EQ(areaCount, 12u);
  bool pipeCodes = false, backquoteCodes = false;
  for (size_t i = 0; i < areaCount; ++i) {
    const FileAreaRecord area = DecodeFileAreaRecord(BytesAt(table, i * kFileAreaRecordSize, kFileAreaRecordSize));
    pipeCodes |= std::regex_search(area.AreaName, std::regex("\\|[0-3][0-9]"));
    backquoteCodes |= std::regex_search(area.AreaName, std::regex("`[0-9A-F]{2}"));
    EXPECT_TRUE(std::regex_match(area.AreaDirPath, std::regex(R"(C:\\BBS\\FILES\\[A-Z0-9]+\\)", std::regex::icase)))
        << area.AreaDirPath;
  }
  EXPECT_TRUE(pipeCodes);
  EXPECT_TRUE(backquoteCodes);

  const BoardLists lists = ReadLists(directory.Path);
  EXPECT_EQ(lists.size(), areaCount);
  size_t files = 0, emptyLists = 0, zeros = 0, above32767 = 0, severalLines = 0;
  std::map<unsigned, size_t> timesSeen;
  for (const auto& [area, listed] : lists) {
    emptyLists += listed.empty();
    for (const ListedFile& file : listed) {
      ++files;
      EXPECT_TRUE(std::regex_match(file.FileName, std::regex("[A-Z0-9]{1,8}\\.[A-Z0-9]{3}"))) << file.FileName;
      zeros += file.Downloads == 0;
      above32767 += file.Downloads > 32767;
      severalLines += file.Description.find('\r') != std::string::npos;
      ++timesSeen[file.Downloads];
    }
  }
  EXPECT_EQ(files, 300u);
  EXPECT_GE(emptyLists, 2u);
  EXPECT_GT(zeros, 0u);
  EXPECT_GE(above32767, 3u);
  EXPECT_GT(severalLines, 0u);
  EXPECT_LT(severalLines, files);
  // Popular files are few: most counts are small.
  size_t small = 0;
  for (const auto& [count, seen] : timesSeen) small += count < 100 ? seen : 0;
  EXPECT_GT(small, files / 2);
  EXPECT_TRUE(std::any_of(timesSeen.begin(), timesSeen.end(), [](const auto& c) { return c.first > 0 && c.second > 1; }))
      << "no two files share a count";
}

TEST(SampleBoard, SeedAndSizeDecideTheBytes) {
  TemporaryDirectory first, second, otherSeed;
  const std::vector<std::string> options{"--areas", "7", "--files-per-area=9", "--seed", "1234"};
  auto make = [&](const std::string& directory, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), directory);
    const ProcessResult result = MakeBoard(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    return FilesUnder(directory);
  };
  const auto board = make(first.Path, options);
  EXPECT_EQ(make(second.Path, options), board);
  EXPECT_NE(make(otherSeed.Path, {"--areas", "7", "--files-per-area", "9", "--seed", "1235"}), board);

  EXPECT_EQ(board.at("BBS/DATA/FAREAS.DAT").size(), 7 * kFileAreaRecordSize);
  for (const auto& [area, listed] : ReadLists(first.Path))
    EXPECT_TRUE(listed.empty() || listed.size() == 9) << area << " has " << listed.size() << " files";
}

TEST(SampleBoard, BadCommandLinesWriteNothing) {
  TemporaryDirectory directory;
  const std::string target = directory.Path + "/board";
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
    std::string Says = {};  // part of the message, where it matters
  };
  const std::string taken = directory.Path + "/taken";  // its CONFIG.TG is a directory
  const Case cases[] = {
      {{}, 2},                                         // no directory
      {{target, target + "2"}, 2},                     // two directories
      {{target, "--size", "3"}, 2},                    // unknown option
      {{target, "--areas", "0"}, 2},                   // below the range
      {{target, "--areas", "100001"}, 2},              // above the limit
      {{target, "--files-per-area", "1000001"}, 2},    // above the limit
      {{target, "--files-per-area", "many"}, 2},       // not a number
      {{target, "--seed"}, 2},                         // value missing
      {{target, "--seed", "1", "--seed", "2"}, 2},     // given twice
      {{directory.Path + "/a-file/board"}, 1},         // a file stands in the way
      {{""}, 2, "kavro-mkboard: the directory name is empty"},
      // the system's reason for a directory in the way
      {{taken, "--force"}, 1, "cannot write " + ProgramSidePath(taken + "/BBS/CONFIG.TG") + ": " + ReasonText(EISDIR)},
  };
  WriteWholeFile(directory.Path + "/a-file", "not a directory");
  fs::create_directories(taken + "/BBS/CONFIG.TG");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Arguments));
    const ProcessResult result = MakeBoard(c.Arguments);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err, "");
    EXPECT_NE(result.Err.find(c.Says), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(target));
  }
}

// The two lines printed (three for cmd) run the board's first night as they
// are, typed one after the other at the host's prompt, also where the
// board's directory needs quoting there.
TEST(SampleBoard, ThePrintedLinesRunAsTheyAre) {
  TemporaryDirectory directory;
  const std::string special = RunsWindowsPrograms() ? "my board & co (2)" : "it's my board & co $HOME";
  for (const std::string& name : {std::string("board"), special}) {
    SCOPED_TRACE(name);
    const std::string board = directory.Path + "/" + name;
    const ProcessResult made = MakeBoard({board});
    ASSERT_EQ(made.Status, 0) << made.Err;
    const std::vector<std::string> lines = SplitLines(made.Out);
    // A build for another processor's kavro starts through its emulator.
    std::string typed = made.Out;
    if (RunsEmulatedPrograms()) {
      std::string command;
      for (const std::string& word : ProgramCommand(BuiltProgram("kavro"))) command += (command.empty() ? "" : " ") + word;
      typed.replace(typed.find(BuiltProgram("kavro")), BuiltProgram("kavro").size(), command);
    }
    const ProcessResult night = RunsWindowsPrograms() ? RunCommandLines(lines, directory.Path)
                                                      : RunProcess(ProcessRun("/bin/sh", {"-ec", typed}, directory.Path));
    EXPECT_EQ(night.Status, 0) << made.Out << night.Out << night.Err;
    EXPECT_EQ(TableRows(ReadWholeFile(board + "/BBS/TEXT/TOPDL.ANS")).size(), 10u);
  }
}

// Without the drive variable, or with it one level too deep (the board's
// main directory instead of its drive, also as "." there), with a blank
// after it, with a directory that holds no board or with a Windows path on
// Linux, the run says what to set.
TEST(SampleBoard, AMissedOrWrongDriveVariableIsNamedWithWhatToSet) {
  TemporaryDirectory directory;
  const std::string board = directory.Path + "/board";
  ASSERT_EQ(MakeBoard({board}).Status, 0);
  // Under Wine an unmapped C: is the prefix's own drive C:, which must not
  // hold a board meanwhile.
  std::optional<WineDriveC> drive;
  if (RunsWindowsPrograms()) drive.emplace();
  struct Case {
    std::vector<std::pair<std::string, std::string>> Environment;
    std::string Says;
  } cases[] = {
      {{}, RunsWindowsPrograms() ? "; KAVRO_DRIVE_C is not set, so C: is this machine's own drive C:; where the "
                                   "board's C: is another directory, set KAVRO_DRIVE_C to it\n"
                                 : ": drive C: is not mapped (set KAVRO_DRIVE_C to the directory that stands for C:)\n"},
      {{{"KAVRO_DRIVE_C", board + "/BBS"}},
       "; KAVRO_DRIVE_C=" + ProgramSidePath(board + "/BBS") + " is one level too deep: it ends in BBS, the stored "
       "path's first directory; set KAVRO_DRIVE_C=" + ProgramSidePath(board) + ", the directory that stands for C: "
       "itself\n"},
      {{{"KAVRO_DRIVE_C", "."}},
       "; KAVRO_DRIVE_C=. is one level too deep: it is the current directory, " + ProgramSidePath(board + "/BBS") +
           ", which ends in BBS, the stored path's first directory; set KAVRO_DRIVE_C=.., the directory that stands "
           "for C: itself\n"},
      // as cmd's set KAVRO_DRIVE_C=DIR && ... makes it
      {{{"KAVRO_DRIVE_C", board + " "}},
       "; \"KAVRO_DRIVE_C=" + ProgramSidePath(board) + " \" ends in a blank, which is part of the directory's name: set "
           "KAVRO_DRIVE_C without it" +
           (RunsWindowsPrograms() ? " (in cmd, in quotes: set \"KAVRO_DRIVE_C=" + ProgramSidePath(board) + "\" && ...)"
                                  : std::string()) +
           "\n"},
      {{{"KAVRO_DRIVE_C", directory.Path}},
       "; KAVRO_DRIVE_C=" + ProgramSidePath(directory.Path) + " holds no BBS, the stored path's first directory: set "
       "KAVRO_DRIVE_C to the directory that stands for C:, the one that holds BBS\n"},
      // a Windows path: one on Windows, none on Linux
      {{{"KAVRO_DRIVE_C", "C:\\BBS"}},
       RunsWindowsPrograms() ? "; KAVRO_DRIVE_C=C:\\BBS is one level too deep: it ends in BBS, the stored path's first "
                               "directory; set KAVRO_DRIVE_C=C:\\, the directory that stands for C: itself\n"
                             : "; KAVRO_DRIVE_C=C:\\BBS is a Windows path: set KAVRO_DRIVE_C to the Linux directory that "
                               "stands for C:, as in KAVRO_DRIVE_C=/srv/bbs\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    ProcessRun run("kavro", {"TOPDL"}, board + "/BBS");
    run.Environment = c.Environment;
    const ProcessResult result = RunProcess(run);
    EXPECT_EQ(result.Status, 3);
    EXPECT_NE(result.Err.find("kavro: cannot open \"C:\\BBS\\DATA\\FAREAS.DAT\""), std::string::npos) << result.Err;
    EXPECT_TRUE(result.Err.ends_with(c.Says)) << result.Err;
  }
}

// --force never writes through a link where the board goes: the run ends
// with status 2 before anything is written, and what the link leads to stays
// as it was.
TEST(SampleBoard, ForceOverPlantedLinksWritesNothing) {
  TemporaryDirectory directory;
  const std::string board = directory.Path + "/board";
  const std::string victim = directory.Path + "/victim";
  ASSERT_EQ(MakeBoard({board, "--areas", "3"}).Status, 0);
  fs::create_directories(victim + "/home");
  WriteWholeFile(victim + "/cfg", "the victim's own");
  struct Case {
    const char* Name;    // below the board, replaced by the link
    const char* Target;  // below the victim's directory
    bool LeadsNowhere;
  } cases[] = {
      {"BBS/CONFIG.TG", "cfg", false},        // a link to a file
      {"BBS/EXCLUDE.KVR", "made-new", true},  // a link to no file yet
      {"BBS", "home", false},                 // a link to a directory: a whole tree
      {"BBS/FILES/UTILS", "home", false},     // deep in the board
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string link = board + "/" + c.Name;
    fs::rename(link, directory.Path + "/kept");
    fs::create_symlink(victim + "/" + c.Target, link);
    const std::map<std::string, std::string> before = FilesUnder(board);

    const ProcessResult result = MakeBoard({board, "--force", "--areas", "3"});
    EXPECT_EQ(ReadWholeFile(victim + "/cfg"), "the victim's own");
    EXPECT_EQ(Entries(victim), (std::set<std::string>{"cfg", "home"}));
    EXPECT_EQ(Entries(victim + "/home"), std::set<std::string>{});
    // Wine shows a link that leads nowhere as no name at all: the Windows
    // program finds it only when its new file cannot be made there (status
    // 1, the board half written), and never makes the link's target.
    if (!RunsWindowsPrograms() || !c.LeadsNowhere) {
      EXPECT_EQ(result.Status, 2) << result.Err;
      EXPECT_EQ(result.Out, "");
      EXPECT_EQ(result.Err, "kavro-mkboard: " + ProgramSidePath(link) +
                                " is a link; the board is never written through one, so nothing was written: "
                                "remove it, or give another directory\n");
      EXPECT_EQ(FilesUnder(board), before);
      EXPECT_TRUE(fs::is_symlink(link));
    }
    fs::remove(link);
    fs::rename(directory.Path + "/kept", link);
  }
}

// The names on disk and the directory layout change where the files are,
// never what is in them: kavro finds the lists through the same stored paths
// and ranks the same files.
TEST(SampleBoard, NamesOnDiskAndLayoutMoveTheFilesOnly) {
  const std::vector<std::string> size{"--areas", "9", "--files-per-area", "7"};
  TemporaryDirectory plain;
  std::vector<std::string> arguments = size;
  arguments.insert(arguments.begin(), plain.Path);
  ASSERT_EQ(MakeBoard(arguments).Status, 0);
  const BoardLists plainLists = ReadLists(plain.Path);
  const std::vector<FileAreaRecord> plainAreas = ReadAreaTable(plain.Path);
  const auto plainRanking = RankBoard(plain.Path);
  ASSERT_EQ(plainRanking.first, 0);
  ASSERT_EQ(plainRanking.second.size(), 10u);

  struct Case {
    std::vector<std::string> Options;
    bool LowerCase;
    bool OneDirectory;
  };
  const Case cases[] = {
      {{"--lower-case-names", "1"}, true, false},
      {{"--one-directory=1"}, false, true},
      {{"--lower-case-names=1", "--one-directory", "1"}, true, true},
      {{"--lower-case-names=0", "--one-directory", "0"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Options));
    TemporaryDirectory board;
    arguments = size;
    arguments.insert(arguments.begin(), board.Path);
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(MakeBoard(arguments).Status, 0);

    for (const auto& entry : fs::recursive_directory_iterator(board.Path)) {
      const std::string relative = fs::relative(entry.path(), board.Path).string();
      EXPECT_EQ(relative, c.LowerCase ? Lower(relative) : Upper(relative));
      if (Upper(entry.path().extension().string()).starts_with(".FA")) {
        const std::string directory = Upper(entry.path().parent_path().filename().string());
        EXPECT_EQ(directory, c.OneDirectory ? "FILES" : Upper(entry.path().stem().string())) << relative;
      }
    }
    EXPECT_EQ(ReadLists(board.Path), plainLists);
    const std::vector<FileAreaRecord> areas = ReadAreaTable(board.Path);
    ASSERT_EQ(areas.size(), plainAreas.size());
    for (size_t i = 0; i < areas.size(); ++i) {
      EXPECT_EQ(areas[i].AreaName, plainAreas[i].AreaName);
      EXPECT_EQ(areas[i].AreaFileName, plainAreas[i].AreaFileName);
      if (c.OneDirectory) {
        EXPECT_EQ(Upper(areas[i].AreaDirPath), "C:\\BBS\\FILES\\");
      } else {
        EXPECT_EQ(areas[i].AreaDirPath, plainAreas[i].AreaDirPath);
      }
    }
    EXPECT_EQ(RankBoard(board.Path), plainRanking);
  }
}

// Beyond the BBS's 16-bit record numbers, for measuring: every area and every
// file keeps a name of its own.
TEST(SampleBoard, BoardsBeyondTheRecordNumbersKeepNamesApart) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "Wine looks each new name up in the whole directory (it matches names ignoring case), so "
                    "32,770 lists in one directory take many minutes there; the Windows scan of such a board "
                    "runs in process (ScanTest.BoardsBeyond32768AreasAndRecords)";
  TemporaryDirectory manyAreas, manyFiles;
  ASSERT_EQ(MakeBoard({manyAreas.Path, "--areas", "32770", "--files-per-area", "1", "--one-directory", "1"}).Status, 0);
  const std::vector<FileAreaRecord> areas = ReadAreaTable(manyAreas.Path);
  ASSERT_EQ(areas.size(), 32770u);
  std::set<std::string> areaNames;
  for (const FileAreaRecord& area : areas) areaNames.insert(area.AreaFileName);
  EXPECT_EQ(areaNames.size(), areas.size());
  const BoardLists lists = ReadLists(manyAreas.Path);
  EXPECT_EQ(lists.size(), areas.size());

  ASSERT_EQ(MakeBoard({manyFiles.Path, "--areas", "1", "--files-per-area", "40000"}).Status, 0);
  const BoardLists one = ReadLists(manyFiles.Path);
  ASSERT_EQ(one.size(), 1u);
  const std::vector<ListedFile>& files = one.begin()->second;
  ASSERT_EQ(files.size(), 40000u);
  std::set<std::string> fileNames;
  for (const ListedFile& file : files) fileNames.insert(file.FileName);
  EXPECT_EQ(fileNames.size(), files.size());
  EXPECT_TRUE(std::regex_match(files.back().FileName, std::regex("[A-Z0-9]{1,8}\\.[A-Z0-9]{3}"))) << files.back().FileName;
}

}  // namespace
