// kavro on a board whose file names and descriptions hold control bytes:
// the bulletin's table stays whole, as the viewer shows it to a caller.
#include "bbsfiles/board_writer.h"
#include "support/process.h"
#include "viewer/page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cells of a page row from column `from` (1-based) on, as bytes.
std::string RowText(const PageRow& row, size_t from, size_t count) {
  std::string text;
  for (size_t column = from; column < from + count && column <= row.size(); ++column)
    text += static_cast<char>(row[column - 1].Character);
  return text;
}

std::vector<std::string> TableLines(const std::string& bulletin) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = bulletin.find("\r\n"); end != std::string::npos; end = bulletin.find("\r\n", start)) {
    lines.push_back(bulletin.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, bulletin.size()) << "the bulletin ends with its last line end";
  return lines;
}

TEST(BulletinBytesRun, ControlBytesOfTheBoardBecomeBlanks) {
  // Ten winners, counts 100 down to 91, each name and description with a
  // different control byte or sequence.
  const std::vector<std::pair<std::string, std::string>> kFiles = {
      {"EOF\x1A.ZIP", "ends in Ctrl-Z\x1A and more"},
      {"LF\n.ZIP", "a line\nfeed"},
      {"SC\n~SC.ZIP", "clears\n~SCthe page"},
      {"ESC\x1B[2J.ZIP", "wipes \x1B[2J\x1B]0;title\x07"},
      {"CR\r\nLF.ZIP", "stops at\r\nthe return"},
      {"DEL\x7F.ZIP", "delete \x7F byte"},
      {"BS\x08\x08.ZIP", "back\x08\x08spaces"},
      {"TAB\t.ZIP", "a\ttab"},
      {"NUL.ZIP", std::string("zero \0 byte", 11)},
      {"|04RED.ZIP", "|12colour `0Fcodes stay"},
  };
  std::vector<BoardFile> files;
  for (size_t i = 0; i < kFiles.size(); ++i)
    files.push_back(File(kFiles[i].first, static_cast<uint16_t>(100 - i), kFiles[i].second));
  TemporaryDirectory directory;
  WriteBoard(BoardOf({Area("Uploads", "UPLOADS", files)}), directory.Path);

  const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL", "/A"}, directory.Path));
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  const std::string bulletin = ReadWholeFile(directory.Path + "/TEXT/TOPDL.ANS");

  // No byte below 0x20 but the line ends, and no 0x7F.
  for (size_t i = 0; i < bulletin.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bulletin[i]);
    const bool lineEnd = (byte == '\r' && i + 1 < bulletin.size() && bulletin[i + 1] == '\n') ||
                         (byte == '\n' && i > 0 && bulletin[i - 1] == '\r');
    EXPECT_TRUE(lineEnd || (byte >= 0x20 && byte != 0x7F)) << "byte " << i << " is " << int{byte};
  }
  const std::vector<std::string> lines = TableLines(bulletin);
  ASSERT_EQ(lines.size(), 1u + 4u + 1u + 10u);  // "~SC", the plain frame, the title row, ten rows
  EXPECT_EQ(lines[6].substr(0, 11), "\xC3[|07 1|08]");
  EXPECT_NE(lines[6].find("EOF .ZIP"), std::string::npos) << lines[6];
  EXPECT_NE(lines[6].find("ends in Ctrl-Z  and more"), std::string::npos) << lines[6];
  EXPECT_NE(lines[8].find("clears ~SCthe page"), std::string::npos) << "LF + ~SC is blank + text";
  EXPECT_NE(lines[10].find("CR  LF.ZIP"), std::string::npos) << lines[10];
  EXPECT_NE(lines[10].find("stops at" + std::string(37, ' ') + "|08]"), std::string::npos)
      << "the description still ends at its CR";
  EXPECT_NE(lines[15].find("|12colour `0Fcodes stay"), std::string::npos) << "colour codes are kept";

  // The caller's page: the frame, the title row and all ten ranks, each
  // row on a row of its own and 79 columns wide where the name has 12.
  const BulletinPage page = ReadBulletinPage(bulletin);
  ASSERT_EQ(page.Rows.size(), 4u + 1u + 10u);  // frame and its empty line, title row, ten entries
  EXPECT_EQ(page.Rows[0][5].Character, 0xDA);
  EXPECT_EQ(page.Rows[2][5].Character, 0xC0);
  EXPECT_EQ(RowText(page.Rows[4], 1, 5), "\xDA[ #]");
  for (int rank = 1; rank <= 10; ++rank) {
    const PageRow& row = page.Rows[4 + rank];
    const std::string expected = rank < 10 ? "\xC3[ " + std::to_string(rank) + "]" : "\xC0[10]";
    EXPECT_EQ(RowText(row, 1, 5), expected) << "rank " << rank;
    // The row ends in the description's closing bracket: nothing moved it
    // to another row or column. The codes of rank 10 ("|04", "|12", "`0F")
    // take no cell.
    const size_t shortBy = 12 - kFiles[rank - 1].first.size() + (rank == 10 ? 9 : 0);
    EXPECT_EQ(RowText(row, 79 - shortBy, 1), "]") << "rank " << rank;
    EXPECT_EQ(RowText(row, 80 - shortBy, 80), std::string(1 + shortBy, ' ')) << "rank " << rank;
  }
}

}  // namespace
