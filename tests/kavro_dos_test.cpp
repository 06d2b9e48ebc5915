// The DOS build's programs under DOSBox: SCRDUMP (the screen saver of these
// tests) and HOSTCHK, which runs the DOS host parts on the files put beside
// it and reports what they did. The DOS build is the one configured with
// -DKAVRO_DOS_BUILD=DIR; without it, or without dosbox, the tests skip and
// say why.
#include "support/dosbox.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kScreenBytes = 80 * 25 * 2;
constexpr size_t kRecordSize = 118;

// The DOS build's directory and dosbox, or the reason the test cannot run.
struct DosTools {
  std::string Build;
  std::string Dosbox;
  std::string Missing;
};

DosTools FindDosTools() {
  DosTools tools{KAVRO_DOS_BUILD_DIR, FindDosbox(), {}};
  if (tools.Build.empty())
    tools.Missing = "no DOS build configured (cmake -DKAVRO_DOS_BUILD=DIR, DIR made with cmake/dos-i386.cmake)";
  else if (tools.Dosbox.empty())
    tools.Missing = "dosbox is not installed (Debian: apt-get install dosbox)";
  return tools;
}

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

// Drive C: of a session: a directory with the DOS build's programs and
// STATUS.BAT in it.
std::string DosDrive(const TemporaryDirectory& directory, const DosTools& tools, std::initializer_list<const char*> programs) {
  const std::string drive = directory.Path + "/c";
  std::filesystem::create_directory(drive);
  for (const char* program : programs) std::filesystem::copy_file(tools.Build + "/" + program, drive + "/" + program);
  WriteWholeFile(drive + "/STATUS.BAT", StatusBatch());
  return drive;
}

// Row `row` (from 1) of a saved screen: its characters and the attribute
// of its first cell.
std::string ScreenRow(const std::string& screen, int row) {
  std::string text;
  for (size_t cell = 0; cell < 80; ++cell) text += screen[(row - 1) * 160 + cell * 2];
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
int RowAttribute(const std::string& screen, int row) { return static_cast<unsigned char>(screen[(row - 1) * 160 + 1]); }

TEST(DosPrograms, ScreenDumpSavesTheTextScreenAndEndsWithItsStatus) {
  const DosTools tools = FindDosTools();
  if (!tools.Missing.empty()) GTEST_SKIP() << tools.Missing;
  TemporaryDirectory directory;
  const std::string drive = DosDrive(directory, tools, {"SCRDUMP.EXE"});
  const ProcessResult result = RunDosSession(tools.Dosbox, directory.Path, drive,
                                             "cls\n"
                                             "echo SCREEN MARKER\n"
                                             "SCRDUMP C:\\SCREEN.BIN\n"
                                             "call STATUS.BAT saved\n"
                                             "SCRDUMP\n"
                                             "call STATUS.BAT unnamed\n");
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(ReadWholeFile(drive + "/STATUS.TXT"), "saved 0\r\nunnamed 1\r\n");
  const std::string screen = ReadWholeFile(drive + "/SCREEN.BIN");
  ASSERT_EQ(screen.size(), kScreenBytes);
  EXPECT_EQ(ScreenRow(screen, 1), "SCREEN MARKER");
  EXPECT_EQ(RowAttribute(screen, 1), 0x07);
}

// The host parts as KAVRO uses them: DOS's codes for a missing file, a
// missing directory and a device; a file larger than the segment read in
// blocks; a short read ending the run through the registered clean-ups;
// the bulletin replaced through its ".$$$" file, an abandoned one leaving
// the old file; the text reader's line ends; the clock; Ctrl-Break at the
// next output, on the screen in video memory; and its vector given back at
// the end (a second run finds another's there).
TEST(DosPrograms, HostPartsWorkUnderDos) {
  const DosTools tools = FindDosTools();
  if (!tools.Missing.empty()) GTEST_SKIP() << tools.Missing;
  TemporaryDirectory directory;
  const std::string drive = DosDrive(directory, tools, {"HOSTCHK.EXE", "SCRDUMP.EXE"});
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

  const ProcessResult result = RunDosSession(tools.Dosbox, directory.Path, drive,
                                             "HOSTCHK C:\\FIRST.TXT\n"
                                             "HOSTCHK C:\\REPORT.TXT\n"
                                             "call STATUS.BAT hostchk\n"
                                             "SCRDUMP C:\\SCREEN.BIN\n");
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(ReadWholeFile(drive + "/STATUS.TXT"), "hostchk 0\r\n");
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

}  // namespace
