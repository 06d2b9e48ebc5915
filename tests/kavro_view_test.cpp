// The viewer on real bulletins: kavro writes one on a fixture board, and
// kavro-view shows it, writes it as a web page and as a picture, and
// refuses bad input.
#include "bulletin/panels.h"
#include "bbsfiles/board_writer.h"
#include "support/process.h"
#include "viewer/page.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr char kNoPngMessage[] =
    "kavro-view: --png is not available: PNG pictures are not in this build of kavro-view";

bool AsksForPng(const std::vector<std::string>& arguments) {
  for (const std::string& word : arguments)
    if (word.rfind("--png", 0) == 0) return true;
  return false;
}

// Ten files whose names have 12 characters, one description that HTML must
// escape, and a shorter name that ranks below them.
Board TwelveCharacterBoard() {
  std::vector<BoardFile> files;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "TOPFILE" + std::to_string(i) + ".ZIP";
    files.push_back(File(name, static_cast<uint16_t>(60000 - i * 1000), "Description of file " + std::to_string(i)));
  }
  files[0].Description = "Moon <base> & \"doors\"";
  files.push_back(File("SHORT.TXT", 5, "ranks eleventh"));
  return BoardOf({Area("General |14Files", "GENERAL", files)});
}

// Display columns of UTF-8 text: one per code point.
size_t Columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A board in a fresh directory with a bulletin that kavro wrote there.
class Viewer : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }

  // Writes the board and runs kavro on it; returns the bulletin's path.
  std::string MakeBulletin(const std::vector<std::string>& arguments) {
    WriteBoard(TwelveCharacterBoard(), Directory.Path);
    const ProcessResult made = RunProcess(ProcessRun("kavro", arguments, Directory.Path));
    EXPECT_EQ(made.Status, 0) << made.Out << made.Err;
    return At("TEXT/" + arguments[0] + ".ANS");
  }

  ProcessResult View(std::vector<std::string> arguments, long fileSizeLimit = -1) {
    ProcessRun run("kavro-view", std::move(arguments), Directory.Path);
    run.FileSizeLimit = fileSizeLimit;
    return RunProcess(run);
  }
};

const std::string kBar = "\u2502", kDash = "\u2500";

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(Viewer, ShowsTheBulletinAsPlainTextWithEveryTableRow79ColumnsWide) {
  const std::string bulletin = MakeBulletin({"TOPDL", "/A"});
  const ProcessResult result = View({bulletin});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_EQ(result.Out.find('\x1b'), std::string::npos);
  const std::vector<std::string> rows = SplitLines(result.Out);
  ASSERT_EQ(rows.size(), 15u);  // frame, its empty line, title row, ten entries

  // The frame keeps columns 6 to 71; "~SC" and the codes show nothing.
  EXPECT_EQ(rows[0], "     \u250C" + Repeat(kDash, 64) + "\u2510");
  EXPECT_EQ(rows[1], "     " + kBar + " Kavro Top Download Listings v1.01  By a sysop, for the sysops. " + kBar);
  EXPECT_EQ(rows[2], "     \u2514" + Repeat(kDash, 64) + "\u2518");
  EXPECT_EQ(rows[3], "");

  EXPECT_EQ(rows[4], "\u250C[ #]" + kDash + "[FileName    ]" + kDash + "[#/D/L's]" + kDash + kDash + "[File Description" +
                         std::string(29, ' ') + "]");
  EXPECT_EQ(rows[5], "\u251C[ 1]" + kDash + "[TOPFILE0.ZIP]" + kDash + "[  60000]" + kDash + kDash +
                         "[Moon <base> & \"doors\"" + std::string(24, ' ') + "]");
  EXPECT_EQ(rows[14].substr(0, 7), "\u2514[10]");
  for (size_t row = 4; row < rows.size(); ++row) EXPECT_EQ(Columns(rows[row]), 79u) << "row " << row + 1;
}

TEST_F(Viewer, TitleRowAndEntryRowCarryTheAttributesOfTheirCodes) {
  const BulletinPage page = ReadBulletinPage(ReadWholeFile(MakeBulletin({"TOPDL", "/A"})));
  ASSERT_EQ(page.Rows.size(), 15u);
  // Rows and columns from 1, the character expected there and its attribute.
  struct Cell {
    size_t Row, Column;
    uint8_t Character, Attribute;
  };
  const Cell kCells[] = {
      {5, 1, 0xDA, 0x08},  // title row: the corner in dark grey
      {5, 2, '[', 0x08},   // its brackets too
      {5, 4, '#', 0x07},   // the heading words in light grey
      {5, 5, ']', 0x08},
      {5, 6, 0xC4, 0x08},
      {5, 8, 'F', 0x07},
      {5, 34, 'F', 0x07},  // "File Description"
      {5, 78, ' ', 0x07},  // the blanks that fill it
      {5, 79, ']', 0x08},
      {6, 1, 0xC3, 0x08},  // entry row 1: frame and brackets in dark grey
      {6, 3, ' ', 0x07},   // the number in light grey
      {6, 4, '1', 0x07},
      {6, 5, ']', 0x08},
      {6, 8, 'T', 0x0F},   // file name, count and description in white
      {6, 19, 'P', 0x0F},
      {6, 20, ']', 0x08},
      {6, 23, ' ', 0x0F},
      {6, 29, '0', 0x0F},
      {6, 30, ']', 0x08},
      {6, 31, 0xC4, 0x08},
      {6, 34, 'M', 0x0F},
      {6, 78, ' ', 0x0F},
      {6, 79, ']', 0x08},
      {6, 80, ' ', 0x07},  // nothing written after the row
  };
  for (const Cell& cell : kCells) {
    SCOPED_TRACE("row " + std::to_string(cell.Row) + " column " + std::to_string(cell.Column));
    const ScreenCell& shown = page.Rows[cell.Row - 1][cell.Column - 1];
    EXPECT_EQ(shown.Character, cell.Character);
    EXPECT_EQ(shown.Attribute, cell.Attribute);
  }
}

TEST_F(Viewer, QuotationPanelKeepsItsColumns) {
  const ProcessResult result = View({MakeBulletin({"TOPDL"})});
  ASSERT_EQ(result.Status, 0) << result.Err;
  const std::vector<std::string> rows = SplitLines(result.Out);
  // The panel's last line is empty; the title box fills the three rows above.
  size_t title = 0;
  while (title < rows.size() && rows[title].rfind("\u250C[ #]", 0) != 0) ++title;
  ASSERT_GE(title, 10u);
  ASSERT_EQ(rows[title - 1], "");
  const std::string box[3] = {"\u250C" + Repeat(kDash, 35) + "\u2510",
                              kBar + " Kavro Top Download Listings v1.01 " + kBar,
                              "\u2514" + Repeat(kDash, 35) + "\u2518"};
  for (int i = 0; i < 3; ++i) {
    const std::string& row = rows[title - 4 + i];
    SCOPED_TRACE(row);
    ASSERT_EQ(Columns(row), 72u);
    const size_t start = row.size() - box[i].size();
    EXPECT_EQ(row.substr(start), box[i]);
    EXPECT_EQ(Columns(row.substr(0, start)), 35u);  // the box starts in column 36
  }
}

TEST(ViewerPanels, EveryPanelShowsTheSameEmblemAndItsTitleBoxInColumns36To72) {
  auto shown = [](const ScreenCell* cells, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) text += static_cast<char>(cells[column - 1].Character);
    return text;
  };
  std::vector<std::string> firstEmblem;
  for (int panel = kFirstPanel; panel <= kLastPanel; ++panel) {
    SCOPED_TRACE("panel " + std::to_string(panel));
    std::string bytes = "~SC\r\n";
    for (const std::string& line : PanelLines(panel)) bytes += line + "\r\n";
    const BulletinPage page = ReadBulletinPage(bytes);
    const size_t rows = PanelLines(panel).size() - 1;  // the empty last line takes no row
    ASSERT_EQ(page.Rows.size(), rows);
    std::vector<std::string> emblem;
    for (size_t row = rows - kEmblemRows; row < rows; ++row) {
      const PageRow& cells = page.Rows[row];
      emblem.push_back(shown(cells.data(), 1, 34));
      for (int column = 79; column <= kScreenColumns; ++column)
        EXPECT_TRUE(IsBlankCell(cells[column - 1])) << "row " << row + 1 << " is wider than 78 columns";
    }
    if (firstEmblem.empty()) firstEmblem = emblem;
    EXPECT_EQ(emblem, firstEmblem);
    const PageRow* box = &page.Rows[rows - 3];
    EXPECT_EQ(shown(box[0].data(), 36, 72), "\xDA" + std::string(35, '\xC4') + "\xBF");
    EXPECT_EQ(shown(box[1].data(), 36, 72), "\xB3 Kavro Top Download Listings v1.01 \xB3");
    EXPECT_EQ(shown(box[2].data(), 36, 72), "\xC0" + std::string(35, '\xC4') + "\xD9");
    EXPECT_EQ(box[1][37].Attribute & 0x0F, 0x07);  // the title in light grey
    EXPECT_EQ(box[1][35].Attribute & 0x0F, 0x08);  // the bar in dark grey
  }
}

TEST_F(Viewer, WritesAWebPageAndAPictureOfThePage) {
  // A build without pictures (the Windows one, or KAVRO_PNG off) has its
  // web page checked alone.
  const std::string bulletin = MakeBulletin({"TOPDL", "/A"});
  std::vector<std::string> arguments{bulletin, "--html", "TOPDL.html"};
  if (kPngBuilt) arguments.push_back("--png=TOPDL.png");
  const ProcessResult result = View(arguments);
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");

  const std::string html = ReadWholeFile(At("TOPDL.html"));
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<title>Top downloads: TOPDL.ANS</title>"), std::string::npos);
  EXPECT_NE(html.find("Moon &lt;base&gt; &amp; &quot;doors&quot;"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"a0F\">TOPFILE0.ZIP</span>"), std::string::npos);

  // A PNG: its signature, then the IHDR chunk with width and height.
  if (!kPngBuilt) return;
  const std::string png = ReadWholeFile(At("TOPDL.png"));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 80u * 8);
  EXPECT_EQ(BigEndian32(png, 20), 15u * 16);  // the 15 rows the page shows
  EXPECT_EQ(Entries(Directory.Path).count("TOPDL.png"), 1u);
}

TEST_F(Viewer, BadCommandLinesAndUnreadableFilesAreRefused) {
  WriteWholeFile(At("B.ANS"), "x\r\n");
  fs::create_directory(At("DIR"));
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
    std::string Message;  // the first line of standard error
  };
  const Case kCases[] = {
      {{"MISSING.ANS"}, 1, "kavro-view: cannot read MISSING.ANS: " + ReasonText(ENOENT)},
      {{"DIR"}, 1, "kavro-view: cannot read DIR: " + ReasonText(EISDIR)},
      {{"B.ANS", "--pdf", "x"}, 2, "kavro-view: unknown option '--pdf'"},
      {{}, 2, "kavro-view: no bulletin file given"},
      {{"B.ANS", "--html"}, 2, "kavro-view: --html needs a file name"},
      {{"B.ANS", "--png="}, 2, "kavro-view: --png needs a file name"},
      {{"B.ANS", "--png", "a.png", "--png", "b.png"}, 2, "kavro-view: --png given twice"},
      {{"B.ANS", "C.ANS"}, 2, "kavro-view: more than one file given: 'B.ANS' and 'C.ANS'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Message);
    const ProcessResult result = View(c.Arguments);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(SplitLines(result.Err).at(0), AsksForPng(c.Arguments) && !kPngBuilt ? kNoPngMessage : c.Message);
    EXPECT_EQ(result.Out, "");
  }
  EXPECT_EQ(Entries(Directory.Path), (std::set<std::string>{"B.ANS", "DIR"}));
}

TEST_F(Viewer, AnOutputThatCannotBeWrittenLeavesNothingHalfWritten) {
  const std::string bulletin = MakeBulletin({"TOPDL", "/A"});
  WriteWholeFile(At("OLD.png"), "yesterday's picture");
  WriteWholeFile(At("FILE"), "");
  struct Case {
    std::vector<std::string> Arguments;
    long FileSizeLimit;
    std::string Message;
  };
  const Case kCases[] = {
      {{"--html", "NODIR/TOPDL.html"}, -1, "kavro-view: cannot write NODIR/TOPDL.html: " +
                                                    ReasonText(RunsWindowsPrograms() ? ENOTDIR : ENOENT)},
      {{"--html", "FILE/TOPDL.html"}, -1, "kavro-view: cannot write FILE/TOPDL.html: " + ReasonText(ENOTDIR)},
      {{"--png", "TEXT"}, -1, "kavro-view: cannot write TEXT: Is a directory"},
      {{"--png", "OLD.png"}, 100, "kavro-view: cannot write OLD.png: File too large"},
  };
  const std::set<std::string> before = Entries(Directory.Path);
  for (const Case& c : kCases) {
    if (AsksForPng(c.Arguments) && !kPngBuilt) continue;  // refused before any writing
    SCOPED_TRACE(c.Message);
    if (RunsWindowsPrograms() && c.Arguments[0] == "--png") continue;  // no pictures in the Windows build
    std::vector<std::string> arguments{bulletin};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const ProcessResult result = View(arguments, c.FileSizeLimit);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(SplitLines(result.Err).at(0), c.Message);
    EXPECT_EQ(Entries(Directory.Path), before);
  }
  EXPECT_EQ(ReadWholeFile(At("OLD.png")), "yesterday's picture");
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
}

// What the terminal receives from kavro-view showing the file.
std::string ViewOnTerminal(const std::string& file, const std::vector<std::pair<std::string, std::string>>& environment) {
  ProcessRun run("kavro-view", {file});
  run.Environment = environment;
  return RunOnTerminal(run).Shown;
}

TEST_F(Viewer, OnATerminalShowsColoursUnlessNoColourIsSet) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "needs a pseudo-terminal, which a Windows program does not write to";
  WriteWholeFile(At("C.ANS"), "~SC\r\n|08[|15\x1B\x04\x01|08]\r\n");
  const std::string coloured = ViewOnTerminal(At("C.ANS"), {});
  EXPECT_NE(coloured.find("\x1b[0;90;40m[\x1b[0;97;40m\u2190\u2666\u263A\x1b[0;90;40m]"), std::string::npos)
      << coloured;
  const std::string plain = ViewOnTerminal(At("C.ANS"), {{"NO_COLOR", "1"}});
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  EXPECT_NE(plain.find("[\u2190\u2666\u263A]"), std::string::npos) << plain;
}

}  // namespace
