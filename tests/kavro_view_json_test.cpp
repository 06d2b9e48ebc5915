// kavro-view --json: the table of a bulletin that kavro wrote, read back
// with Python's own JSON reader, and a damaged table refused.
#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reads the JSON file named first and prints what it holds, one line each:
// the bulletin's name, whether "written" is ISO 8601 with an offset and the
// modification time of the file named second (or null), then one line per
// row: rank, file, downloads and description joined by "|".
constexpr char kReadBack[] = R"(
import datetime, json, os, re, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
assert list(document) == ["bulletin", "written", "rows"], list(document)
print(document["bulletin"])
written = document["written"]
if written is None:
    print("written: null")
else:
    same = re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", written) and \
        datetime.datetime.fromisoformat(written).timestamp() == int(os.stat(sys.argv[2]).st_mtime)
    print("written: the file's time" if same else "written: " + written)
for row in document["rows"]:
    assert list(row) == ["rank", "file", "downloads", "description"], list(row)
    print("|".join(str(row[key]) for key in row))
)";

class ViewerJson : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }

  // Writes the board and has kavro write its bulletin, TEXT/TOPDL.ANS.
  void MakeBulletin(const Board& board) {
    WriteBoard(board, Directory.Path);
    const ProcessResult made = RunProcess(ProcessRun("kavro", {"TOPDL"}, Directory.Path));
    ASSERT_EQ(made.Status, 0) << made.Out << made.Err;
  }

  ProcessResult View(std::vector<std::string> arguments) {
    return RunProcess(ProcessRun("kavro-view", std::move(arguments), Directory.Path));
  }

  // What Python reads in the JSON file, line by line.
  std::vector<std::string> ReadBack(const std::string& json) {
    const ProcessResult read = RunProcess(ProcessRun("/usr/bin/python3", {"-c", kReadBack, json, At("TEXT/TOPDL.ANS")}));
    EXPECT_EQ(read.Status, 0) << read.Err;
    return SplitLines(read.Out);
  }
};

// Ten files of the same area as the table shows them: every name length
// up to 12 (the name's column moves), descriptions that JSON must escape.
TEST_F(ViewerJson, TheSampleBulletinGivesTheRowsOfItsTable) {
  std::vector<BoardFile> files;
  std::vector<std::string> expected = {"TOPDL.ANS", "written: the file's time"};
  for (int i = 0; i < 10; ++i) {
    const std::string name = std::string(static_cast<size_t>(i + 3), static_cast<char>('A' + i)) + ".Z";
    const int downloads = 60000 - i * 6000;
    const std::string description = i == 0 ? "Moon <base> & \"doors\" \\ back" : "File number " + std::to_string(i);
    files.push_back(File(name.substr(0, 12), static_cast<uint16_t>(downloads), description));
    expected.push_back(std::to_string(i + 1) + "|" + name.substr(0, 12) + "|" + std::to_string(downloads) + "|" +
                       description);
  }
  files.push_back(File("ELEVENTH.ZIP", 5, "ranks eleventh"));
  MakeBulletin(BoardOf({Area("General", "GENERAL", files)}));

  const ProcessResult written = View({"TEXT/TOPDL.ANS", "--json", "TOPDL.json"});
  ASSERT_EQ(written.Status, 0) << written.Err;
  EXPECT_EQ(written.Err, "");
  EXPECT_NE(written.Out, "") << "the page text, as without --json";
  EXPECT_EQ(ReadBack(At("TOPDL.json")), expected);

  // On standard output it takes the page text's place; read from standard
  // input, the bulletin has neither name nor time.
  const ProcessResult piped = RunProcess(ProcessRun(
      "/bin/sh", Launching({"-c", "exec \"$0\" \"$@\" - --json - < TEXT/TOPDL.ANS"}, "kavro-view", {}), Directory.Path));
  ASSERT_EQ(piped.Status, 0) << piped.Err;
  WriteWholeFile(At("piped.json"), piped.Out);
  expected[0] = "None";
  expected[1] = "written: null";
  EXPECT_EQ(ReadBack(At("piped.json")), expected);
}

// Code page 437 letters and the board's colour codes in names and
// descriptions come out as Unicode text without the codes; a table of three
// files gives three rows.
TEST_F(ViewerJson, Cp437AndColourCodesBecomePlainUnicode) {
  MakeBulletin(BoardOf({Area("General", "GENERAL",
                             {File("\x84RGER.ZIP", 900, "|14Gelb `1Fund |07\x94l, \x81" "ber \xB0\xB1\xB2"),
                              File("|09BLUE.ZIP", 800, "\x9C 5, \xE1 and \xAB \xAE\xAF"),
                              File("PLAIN.ZIP", 700, "trailing blanks go   ")})}));
  const ProcessResult written = View({"TEXT/TOPDL.ANS", "--json", "OUT.json"});
  ASSERT_EQ(written.Status, 0) << written.Err;
  EXPECT_EQ(ReadBack(At("OUT.json")), (std::vector<std::string>{
                                          "TOPDL.ANS",
                                          "written: the file's time",
                                          "1|\u00E4RGER.ZIP|900|Gelb und \u00F6l, \u00FCber \u2591\u2592\u2593",
                                          "2|BLUE.ZIP|800|\u00A3 5, \u00DF and \u00BD \u00AB\u00BB",
                                          "3|PLAIN.ZIP|700|trailing blanks go",
                                      }));
}

// A table the format does not allow is refused with the line that breaks
// it: status 1, and nothing is written, the page text included.
TEST_F(ViewerJson, ADamagedTableIsRefused) {
  MakeBulletin(BoardOf({Area("General", "GENERAL", {File("ONE.ZIP", 4321, "one"), File("TWO.ZIP", 1234, "two")})}));
  std::string bulletin = ReadWholeFile(At("TEXT/TOPDL.ANS"));
  const size_t count = bulletin.find("   4321");
  ASSERT_NE(count, std::string::npos);
  bulletin.replace(count, 7, "  43 21");
  WriteWholeFile(At("TEXT/TOPDL.ANS"), bulletin);
  const size_t line = static_cast<size_t>(std::count(bulletin.begin(), bulletin.begin() + static_cast<long>(count), '\n')) + 1;

  const ProcessResult result = View({"TEXT/TOPDL.ANS", "--json", "OUT.json", "--html", "OUT.html"});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "kavro-view: cannot read the download table of " + ProgramSidePath("TEXT/TOPDL.ANS") +
                            ": line " + std::to_string(line) +
                            ", row 1 of the table, has a download count that is no number from 0 to 65535\n");
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(Entries(Directory.Path).count("OUT.json"), 0u);
  EXPECT_EQ(Entries(Directory.Path).count("OUT.html"), 0u);
}

}  // namespace
