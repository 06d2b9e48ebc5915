// The sample board from kavro-mkboard, and whole runs of both programs on it.
#include "bbsfiles/records.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
};

/// One area's list, by its base name.
using BoardLists = std::map<std::string, std::vector<ListedFile>>;

std::span<const uint8_t> BytesAt(const std::string& bytes, size_t offset, size_t size) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size};
}

// Every .FA under the board's file directory with its records decoded.
BoardLists ReadLists(const std::string& board) {
  BoardLists lists;
  for (const auto& entry : fs::recursive_directory_iterator(board + "/BBS/FILES")) {
    if (entry.path().extension() != ".FA") continue;
    const std::string list = ReadWholeFile(entry.path().string());
    const std::string descriptions = ReadWholeFile(entry.path().string() + "D");
    std::vector<ListedFile>& files = lists[entry.path().stem().string()];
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
  // The lines to type next are for a POSIX shell (the Windows build prints
  // them in that form too, with its own paths).
  if (!RunsWindowsPrograms()) {
    EXPECT_EQ(made.Out, "cd " + directory.Path + "\nKAVRO_DRIVE_C=" + directory.Path + " " +
                            BuiltProgram("kavro") + " TOPDL\n");
  }

  const std::string exclusions = ReadWholeFile(directory.Path + "/EXCLUDE.KVR");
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
    ProcessRun run(program, {"TOPDL"}, directory.Path);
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

  const std::string config = ReadWholeFile(directory.Path + "/CONFIG.TG");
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
      {{target, "--areas", "32769"}, 2},               // above the 16-bit record numbers
      {{target, "--files-per-area", "many"}, 2},       // not a number
      {{target, "--seed"}, 2},                         // value missing
      {{target, "--seed", "1", "--seed", "2"}, 2},     // given twice
      {{directory.Path + "/a-file/board"}, 1},         // a file stands in the way
      {{""}, 2, "kavro-mkboard: the directory name is empty"},
      {{taken, "--force"}, 1, "cannot write " + taken + "/CONFIG.TG: Is a directory"},  // the system's reason
  };
  WriteWholeFile(directory.Path + "/a-file", "not a directory");
  fs::create_directories(taken + "/CONFIG.TG");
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

}  // namespace
