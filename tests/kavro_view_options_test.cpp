// kavro-view's command line as a user meets it: --help and --version,
// --color in pipes and on terminals, "-" for standard input, the size
// limits of its input, and the empty page in every output.
#include "support/process.h"
#include "support/tool_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// The arguments with "--png OUT" after them where pictures are built.
std::vector<std::string> WithPicture(std::vector<std::string> arguments, const std::string& out) {
  // Adds both words or neither, so the same call works in either build; checks of the picture
  // itself must ask kPngBuilt again.
  if (kPngBuilt) arguments.insert(arguments.end(), {"--png", out});
  return arguments;
}

// Reads bytes[at] to bytes[at + 3] without a range check, so the caller makes sure that they
// exist.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Without the cast a byte from 0x80 up could be negative where char is signed, and would set the
  // upper bits. The bytes 00 00 02 80 give 2 << 8 | 0x80 = 640.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The width and height in the IHDR chunk of a PNG file's bytes.
std::pair<uint32_t, uint32_t> PictureSize(const std::string& png) {
  // Eight signature bytes, a four-byte chunk length, the chunk type at 12, then width at 16 and
  // height at 20: 24 bytes in all. The size is checked first because substr throws past the end.
  // Other input gives {0, 0}, which no test expects, so a broken picture fails the comparison.
  if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n" || png.substr(12, 4) != "IHDR") return {0, 0};
  return {BigEndian32(png, 16), BigEndian32(png, 20)};
}

// The rows between <pre ...> and </pre> of a page.
std::vector<std::string> HtmlRows(const std::string& html) {
  // The rows start on the line after the tag. Without a "<pre" or a line end after it, npos + 1
  // wraps to 0 and the text is taken from its beginning.
  const size_t start = html.find("\n", html.find("<pre")) + 1;
  return SplitLines(html.substr(start, html.find("</pre>") - start));
}

// Each test gets a fixture, and so a directory, of its own: a check of the directory's entries
// sees just what that test and its runs left there.
class ViewerOptions : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  // For the test's own reads and writes; programs started by View get names relative to the
  // directory instead.
  std::string At(const std::string& name) const { return Directory.Path + "/" + name; }

  ProcessResult View(std::vector<std::string> arguments, std::vector<std::pair<std::string, std::string>> environment = {}) {
    ProcessRun run("kavro-view", std::move(arguments), Directory.Path);
    run.Environment = std::move(environment);
    return RunProcess(run);
  }
};

TEST_F(ViewerOptions, HelpAndVersionGoToStandardOutput) {
  ExpectHelpAndVersion("kavro-view", "Usage: kavro-view [OPTION]... FILE",
                       {"--html OUT", "--png OUT", "--color[=WHEN]", "NO_COLOR", "Exit status:", "man kavro-view"});
}

TEST_F(ViewerOptions, ColourFollowsTheChoiceInPipesAndOnTerminals) {
  // Each colour code should become one escape that starts with a reset: |08 gives 0;90;40 and |15
  // gives 0;97;40, with a final reset after the bracket.
  WriteWholeFile(At("C.ANS"), "|08[|15x|08]\r\n");
  const std::string coloured = "\x1b[0;90;40m[\x1b[0;97;40mx\x1b[0;90;40m]\x1b[0m";
  struct Case {
    std::vector<std::string> Options;
    bool OnTerminal;
    std::vector<std::pair<std::string, std::string>> Environment;
    bool Colour;
  };
  const Case kCases[] = {
      {{"--color=always"}, false, {}, true},
      {{"--color"}, false, {}, true},
      {{"--color=always"}, false, {{"NO_COLOR", "1"}, {"TERM", "dumb"}}, true},  // asked for outright
      {{"--color=auto"}, false, {}, false},
      {{}, false, {}, false},
      {{"--color=never"}, true, {}, false},
      {{"--color=always", "--color=never"}, true, {}, false},  // the last one counts
      {{"--color=auto"}, true, {}, true},
      {{}, true, {{"NO_COLOR", "1"}}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.Options) + (c.OnTerminal ? " on a terminal" : " into a pipe"));
    // The full path is needed because this run, unlike those of View, is given no directory.
    std::vector<std::string> arguments{At("C.ANS")};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    ProcessRun run("kavro-view", arguments);
    run.Environment = c.Environment;
    std::string shown;
    if (c.OnTerminal && RunsWindowsPrograms()) continue;  // a pseudo-terminal is no Windows console
    if (c.OnTerminal) {
      const TerminalResult result = RunOnTerminal(run);
      EXPECT_EQ(result.Status, 0);
      shown = result.Shown;
    } else {
      const ProcessResult result = RunProcess(run);
      EXPECT_EQ(result.Status, 0) << result.Err;
      shown = result.Out;
    }
    // The text is searched for, not compared whole, since a terminal commonly turns the line end
    // into CR LF.
    if (c.Colour) {
      EXPECT_NE(shown.find(coloured), std::string::npos) << ::testing::PrintToString(shown);
    } else {
      EXPECT_EQ(shown.find('\x1b'), std::string::npos) << ::testing::PrintToString(shown);
      // Empty output would also be free of escapes, so the text itself must be there.
      EXPECT_NE(shown.find("[x]"), std::string::npos) << ::testing::PrintToString(shown);
    }
  }
  const ProcessResult wrong = View({"C.ANS", "--color=sometimes"});
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(SplitLines(wrong.Err).at(0), "kavro-view: --color takes auto, always or never, not 'sometimes'");
  EXPECT_EQ(wrong.Out, "");
}

TEST_F(ViewerOptions, MinusReadsStandardInput) {
  WriteWholeFile(At("B.ANS"), "~SC\r\n|15Top |07ten\r\n");
  // A shell gives the file as standard input; "./-" would be a file named "-".
  ProcessRun run("/bin/sh", Launching({"-c", "exec \"$0\" \"$@\" - --html=page.html < B.ANS"}, "kavro-view", {}),
                 Directory.Path);
  // Through exec the viewer takes the shell's place, so status and output are its own. The "~SC"
  // line draws no row, and the colour codes vanish because the output is a pipe.
  const ProcessResult result = RunProcess(run);
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "Top ten\n");
  const std::string html = ReadWholeFile(At("page.html"));
  // Standard input has no file name to use as a title.
  EXPECT_NE(html.find("<title>Bulletin</title>"), std::string::npos);
  EXPECT_NE(html.find(">Top </span>"), std::string::npos);

  // "<&-" closes descriptor 0 before the viewer starts, so its read fails outright instead of
  // finding an empty input.
  const ProcessResult closed =
      RunProcess(ProcessRun("/bin/sh", Launching({"-c", "exec \"$0\" \"$@\" - <&-"}, "kavro-view", {})));
  EXPECT_EQ(closed.Status, 1);
  EXPECT_EQ(SplitLines(closed.Err).at(0), "kavro-view: cannot read standard input: Bad file descriptor");
}

TEST_F(ViewerOptions, InputsBeyondTheLimitsAreRefused) {
  const std::string fullRow(80, '\xDB');
  std::string thousandRows;
  for (int row = 0; row < 1000; ++row) thousandRows += fullRow;
  // One byte over the limit.
  WriteWholeFile(At("BIG.ANS"), std::string(1024 * 1024 + 1, ' '));
  // These 80000 or so bytes are far below 1 MiB, so only the row limit can refuse them. A line end
  // after 1000 full rows is still allowed; it is the x that needs a further row.
  WriteWholeFile(At("LONG.ANS"), thousandRows + "\r\n|15x");
  const std::string tooLarge = ": larger than 1 MiB (1048576 bytes), the most a bulletin may be";
  struct Case {
    std::string File;
    std::string Message;
  };
  const Case kCases[] = {
      {"BIG.ANS", "kavro-view: cannot read BIG.ANS" + tooLarge},
      {"/dev/zero", "kavro-view: cannot read " + ProgramSidePath("/dev/zero") + tooLarge},  // read no further than the limit
      {"LONG.ANS", "kavro-view: cannot show LONG.ANS: its page is longer than 1000 rows, the most a bulletin may have"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.File);
    const ProcessResult result = View(WithPicture({c.File, "--html", "out.html"}, "out.png"));
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, c.Message + "\n");
    EXPECT_EQ(result.Out, "");
  }
  // Compared once after the loop: no refused run may leave a page, a picture or a temporary file.
  EXPECT_EQ(Entries(Directory.Path), (std::set<std::string>{"BIG.ANS", "LONG.ANS"}));
}

TEST_F(ViewerOptions, MessagesShowFileNamesWithoutControlBytes) {
  // The literal is split because "\x9b1" would be read as a single escape. C2 9B is the UTF-8 form
  // of the control character U+009B, and is expected back as two escaped bytes.
  const std::string name = "TOP\x1b]0;owned\x07\x1b[2J\xc2\x9b" "1m.ANS";
  const std::string shown = "TOP\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B" "1m.ANS";
  // Windows refuses such a name with a reason of its own.
  const std::string missing = RunsWindowsPrograms() ? "" : ": No such file or directory";
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;  // the error line, or its start where the system's reason follows
  };
  WriteWholeFile(At("B.ANS"), "x");
  // The name appears as input, as surplus argument, as output and as option. B.ANS exists so that
  // the third case fails on its output and not on its input.
  const Case kCases[] = {
      {{name}, "kavro-view: cannot read " + shown + missing},
      {{"B.ANS", name}, "kavro-view: more than one file given: 'B.ANS' and '" + shown + "'"},
      {{"B.ANS", "--html", "NODIR/" + name}, "kavro-view: cannot write NODIR/" + shown + missing},
      {{"B.ANS", "--" + name}, "kavro-view: unknown option '--" + shown + "'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Message);
    const ProcessResult result = View(c.Arguments);
    // An unreadable file gives 1 and a wrong option value 2 in the tests above, so no single
    // status fits these cases.
    EXPECT_NE(result.Status, 0);
    const std::string line = SplitLines(result.Err).at(0);
    EXPECT_EQ(RunsWindowsPrograms() ? line.substr(0, c.Message.size()) : line, c.Message);
  }
}

TEST_F(ViewerOptions, NamesInLettersBeyondAsciiAreReadAndWrittenAsGiven) {
  // The split keeps the b, a hexadecimal digit, out of the escape before it.
  WriteWholeFile(At("\xC3\x9C" "bersicht.ans"), "|15Hallo\r\n");  // "Übersicht.ans" in UTF-8
  const ProcessResult result = View({"\xC3\x9C" "bersicht.ans", "--html", "\xC3\xA9t\xC3\xA9.html"});
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(ReadWholeFile(At("\xC3\xA9t\xC3\xA9.html")).find("Hallo"), std::string::npos);  // "été.html"
}

TEST_F(ViewerOptions, TheLongestPageAndTheLargestFileAreShownInEveryOutput) {
  // 1000 rows in full, every cell in another attribute than its neighbour.
  std::string longest;
  // Cells differ from those beside, above and below them, so no two neighbours can share a colour
  // run. At 4 bytes a cell this makes 320000 bytes, within the size limit.
  for (int row = 0; row < 1000; ++row)
    for (int column = 0; column < 80; ++column) longest += ((row + column) % 2 ? "|15" : "|09") + std::string("\xDB");
  WriteWholeFile(At("LONGEST.ANS"), longest + "\r\n");
  // Exactly 1 MiB: codes that draw nothing, then one word.
  std::string largest;
  // 349524 codes of 3 bytes are 1048572, and "ok" with its line end adds the last 4.
  for (int code = 0; code < 349524; ++code) largest += "|14";
  largest += "ok\r\n";
  ASSERT_EQ(largest.size(), 1024u * 1024);
  WriteWholeFile(At("LARGEST.ANS"), largest);

  const std::vector<std::string> colours[] = {{"--color=never"}, {"--color=always"}};
  for (const auto& colour : colours) {
    SCOPED_TRACE(colour[0]);
    // Both rounds write the same two files, so the checks after the loop see what the second round
    // left.
    std::vector<std::string> arguments = WithPicture({"LONGEST.ANS", "--html", "longest.html"}, "longest.png");
    arguments.insert(arguments.end(), colour.begin(), colour.end());
    const ProcessResult result = View(arguments);
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::vector<std::string> rows = SplitLines(result.Out);
    // An assertion, since rows.back() below needs at least one row.
    ASSERT_EQ(rows.size(), 1000u);  // the last line end writes no row
    EXPECT_NE(rows.back().find("\u2588"), std::string::npos);
  }
  const std::vector<std::string> htmlRows = HtmlRows(ReadWholeFile(At("longest.html")));
  ASSERT_EQ(htmlRows.size(), 1000u);
  // rfind from position 0 tests how the row begins. Row 0, column 0 has an even sum and gets |09,
  // class a09; row 999 starts with an odd sum and gets |15, class a0F.
  EXPECT_EQ(htmlRows[0].rfind("<span class=\"a09\">\u2588</span><span class=\"a0F\">\u2588</span>", 0), 0u);
  EXPECT_EQ(htmlRows[999].rfind("<span class=\"a0F\">\u2588</span><span class=\"a09\">\u2588</span>", 0), 0u);
  if (kPngBuilt) {
    // 80 columns of 8 pixels and 1000 rows of 16.
    EXPECT_EQ(PictureSize(ReadWholeFile(At("longest.png"))), (std::pair<uint32_t, uint32_t>{640, 16000}));
  }

  const ProcessResult largest1MiB = View({"LARGEST.ANS"});
  EXPECT_EQ(largest1MiB.Status, 0) << largest1MiB.Err;
  EXPECT_EQ(largest1MiB.Out, "ok\n");
}

TEST_F(ViewerOptions, AnEmptyPageIsOneBlankRowInEveryOutput) {
  // An empty file, the first line without a line end, and that line followed by a blank one.
  for (const std::string bytes : {"", "~SC", "~SC\r\n\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    WriteWholeFile(At("E.ANS"), bytes);
    const ProcessResult result = View(WithPicture({"E.ANS", "--color=always", "--html", "e.html"}, "e.png"));
    ASSERT_EQ(result.Status, 0) << result.Err;
    // Even with --color=always a blank row carries no escape, not so much as a reset.
    EXPECT_EQ(result.Out, "\n");
    // One empty string stands for one blank row; an empty list would mean no row at all.
    EXPECT_EQ(HtmlRows(ReadWholeFile(At("e.html"))), std::vector<std::string>{""});
    if (kPngBuilt) {
      EXPECT_EQ(PictureSize(ReadWholeFile(At("e.png"))), (std::pair<uint32_t, uint32_t>{640, 16}));
    }
  }
}

}  // namespace
