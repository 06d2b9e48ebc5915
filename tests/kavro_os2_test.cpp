// The OS/2 layer that the OS/2 build's tests run under: 2ine, built from its
// snapshot with the project's patches (tests/os2/build-2ine), and the OS/2
// build's programs under it (the build configured with
// -DKAVRO_OS2_BUILD=DIR). Without them (KAVRO_OS2=0, or no snapshot beside
// the work tree) the tests skip and say why.
#include "bbsfiles/records.h"
#include "bulletin/panels.h"
#include "elf-to-lx/lx_module.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/product.h"
#include "support/in_process_run.h"
#include "support/missing_tool.h"
#include "support/os2_layer.h"
#include "support/process.h"
#include "support/sample_boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A program of the snapshot, built by a real OS/2 toolchain, runs under
// the layer from any directory (its native modules come from the loader's
// directory), and lx_dump reads it.
TEST(Os2Layer, RunsAndReadsAProgramOfARealOs2Toolchain) {
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string driveC = directory.Path + "/c";
  std::filesystem::create_directories(driveC);
  const Os2Session session = MakeOs2Session(driveC, directory.Path + "/session");
  const std::string program = layer.Directory + "/src/tests/hello.exe";

  const ProcessResult run = RunProcess(Os2Run(layer, session, program, {}, driveC));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("Hello world! I'm a 32-bit OS/2 binary!\n", 0), 0u) << run.Out;
  EXPECT_FALSE(ReadOs2Screen(session)) << "a program that writes no VIO leaves no screen";

  const ProcessResult dump = RunProcess(ProcessRun(layer.Dump(), {program}));
  EXPECT_EQ(dump.Status, 0) << dump.Err;
  EXPECT_NE(dump.Out.find("LX (32-bit) executable."), std::string::npos) << dump.Out;
}

// A program that the converter's writer makes of machine code: it writes a
// text through DosWrite and ends through DosExit with status 3; its data
// holds a 16:16 pointer to a VIO call and one into its 16-bit object.
lx::Module HandMadeProgram() {
  lx::Module module;
  module.Name = "HANDMADE";
  const std::vector<uint8_t> code = {
      0x68, 0, 0, 0, 0,     // push offset written
      0x6A, 0x06,           // push 6
      0x68, 0, 0, 0, 0,     // push offset text
      0x6A, 0x01,           // push 1 (standard output)
      0xE8, 0, 0, 0, 0,     // call DosWrite
      0x83, 0xC4, 0x10,     // add esp, 16
      0x6A, 0x03,           // push 3
      0x6A, 0x01,           // push 1 (the whole process)
      0xE8, 0, 0, 0, 0,     // call DosExit
  };
  std::vector<uint8_t> data = {'L', 'X', ' ', 'r', 'a', 'n'};
  data.resize(0x20, 0);
  module.Objects = {{lx::ObjectKind::Code32, 0x10000, static_cast<uint32_t>(code.size()), code},
                    {lx::ObjectKind::Code16, 0x20000, 2, {0x66, 0xCB}},
                    {lx::ObjectKind::Data32, 0x30000, 0x40000, data}};
  const uint16_t doscalls = lx::ImportModule(module, "DOSCALLS");
  const uint16_t viocalls = lx::ImportModule(module, "VIOCALLS");
  module.Fixups = {{lx::FixupSource::Offset32, 1, 1, 0, 0, 3, 0x10},
                   {lx::FixupSource::Offset32, 1, 8, 0, 0, 3, 0},
                   {lx::FixupSource::SelfRelative32, 1, 15, doscalls, 282, 0, 0},
                   {lx::FixupSource::SelfRelative32, 1, 27, doscalls, 234, 0, 0},
                   {lx::FixupSource::Pointer1616, 3, 0x14, viocalls, 10, 0, 0},
                   {lx::FixupSource::Pointer1616, 3, 0x18, 0, 0, 2, 0}};
  module.EntryObject = 1;
  module.StackObject = 3;
  module.StackOffset = 0x40000;
  return module;
}

// The converter's LX file, as lx_dump reads it and the layer runs it.
TEST(Os2Layer, ReadsAndRunsTheConvertersModule) {
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string driveC = directory.Path + "/c";
  std::filesystem::create_directories(driveC);
  std::string error;
  const std::vector<uint8_t> bytes = lx::WriteModule(HandMadeProgram(), error);
  ASSERT_TRUE(error.empty()) << error;
  const std::string program = driveC + "/HANDMADE.EXE";
  std::ofstream(program, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  const ProcessResult dump = RunProcess(ProcessRun(layer.Dump(), {program}));
  ASSERT_EQ(dump.Status, 0) << dump.Err;
  for (const char* line : {"Object flags: READ EXEC BIG\n", "Object flags: READ EXEC 16:16\n",
                           "Object flags: READ WRITE BIG\n", "Source type: 32-bit self-relative offset fixup\n",
                           "Source type: 32-bit offset fixup\n", "Source type: [FIXUPTOALIAS] 16:16 pointer fixup\n",
                           "Import ordinal: 282\n", "Import ordinal: 234\n", "Import ordinal: 10\n"})
    EXPECT_NE(dump.Out.find(line), std::string::npos) << line << dump.Out;

  const Os2Session session = MakeOs2Session(driveC, directory.Path + "/session");
  const ProcessResult run = RunProcess(Os2Run(layer, session, program, {}, driveC));
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(run.Out, "LX ran");
  EXPECT_EQ(run.Err, "");
}

// Leaves the test out without an OS/2 build configured (KAVRO_OS2=0).
#define SKIP_WITHOUT_OS2_BUILD()                                                                        \
  do {                                                                                                  \
    if (std::string(KAVRO_OS2_BUILD_DIR).empty())                                                       \
      GTEST_SKIP() << "no OS/2 build configured (cmake -DKAVRO_OS2_BUILD=DIR, DIR made with cmake/os2-i386.cmake)"; \
  } while (false)

// The lines of OS2CHK's report, keyed by their first word.
std::map<std::string, std::string> ReportLines(const std::string& text) {
  std::map<std::string, std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t blank = line.find(' ');
    if (!line.empty()) lines[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    start = end + 2;
  }
  return lines;
}

// The runtime (command line, heap, formatting, the end's status), the files,
// clock and VIO calls of the OS/2 build, through the layer's patched calls:
// each row would fail on the unpatched layer or on a fault of the build.
TEST(Os2Programs, HostCallsAndRuntimeUnderTheLayer) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string driveC = directory.Path + "/c";
  std::filesystem::create_directories(driveC);
  const Os2Session session = MakeOs2Session(driveC, directory.Path + "/session");
  const ProcessResult run = RunProcess(Os2Run(layer, session, std::string(KAVRO_OS2_BUILD_DIR) + "/OS2CHK.EXE",
                                              {"one", "two", "three"}, driveC));
  ASSERT_EQ(run.Status, 7) << run.Err << run.Out;
  EXPECT_EQ(run.Err, "");
  std::map<std::string, std::string> lines = ReportLines(run.Out);
  const std::pair<const char*, const char*> expected[] = {
      {"arguments", "4 one|two|three"},           // OS/2's command line, split at blanks
      {"heap", "5242 880"},                        // 4 MB from the heap, summed in 64 bits
      {"format", "00042|ab |ff|-5000000000"},      // the shared runtime's formatting
      {"write", "0 0"},
      {"move-onto-existing", "5"},                 // DosMove does not replace a file
      {"move-to-free", "0"},
      {"open-missing-file", "2"},
      {"open-missing-directory", "3"},             // a missing directory is error 3
      {"delete-missing-directory", "3"},
      {"delete-missing-file", "2"},
      {"reset-all", "0"},                          // DosResetBuffer of every handle
      {"read-from-4", "bytes"},                    // DosSetFilePtr, DosRead of the moved file
      {"mode", "0 80 25"},                         // VioGetMode: the terminal's 80 x 25
      {"setmode", "0"},                            // VioSetMode of that mode
      {"setmode-other", "355"},                    // and of no other
      {"first-cell", "2007"},                      // the screen starts as blanks in 07h
      {"readback", "4F1E531E2F1E321E"},            // VioWrtCharStrAtt, VioReadCellStr
      {"deep-calls", "30"},                        // VIO calls from anywhere in the stack
      {"tty-cursor", "11 1"},                      // VioWrtTTY moves the cursor
  };
  for (const auto& [name, value] : expected) {
    const auto found = lines.find(name);
    ASSERT_NE(found, lines.end()) << name << " missing from:\n" << run.Out;
    EXPECT_EQ(found->second, value) << name;
  }
  // Hundredths and milliseconds that count: 40 readings 7 ms apart see
  // many hundredths; 250 ms of sleep show on the millisecond counter.
  EXPECT_GE(std::stoi(lines["hundredths-seen"]), 10) << lines["hundredths-seen"];
  const int elapsed = std::stoi(lines["ms-elapsed"]);
  EXPECT_GE(elapsed, 240);
  EXPECT_LT(elapsed, 5000);
  EXPECT_EQ(ReadWholeFile(driveC + "/OLD.TXT"), "old");
  EXPECT_FALSE(std::filesystem::exists(driveC + "/NEW.TXT"));

  // The final screen: the cells written, the text of VioWrtTTY, the cursor.
  const std::optional<Os2Screen> screen = ReadOs2Screen(session);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->Rows, 25);
  EXPECT_EQ(screen->Columns, 80);
  EXPECT_EQ(screen->CursorRow, 11);
  EXPECT_EQ(screen->CursorColumn, 1);
  auto cells = [&](int row, int column, size_t count) { return screen->Cells.substr((row * 80 + column) * 2, count * 2); };
  EXPECT_EQ(cells(2, 4, 6), std::string(" \x07O\x1eS\x1e/\x1e" "2\x1e \x07", 12));
  EXPECT_EQ(cells(3, 0, 4), std::string("xOxOxO \x07", 8));
  EXPECT_EQ(cells(10, 0, 3), std::string("A\x07" "B\x07 \x07", 6));
  EXPECT_EQ(cells(11, 0, 2), std::string("C\x07 \x07", 4));
}

// How a run went, as the comparison needs it.
struct BoardRun {
  int Status = -1;
  std::string Errors;    // standard error, its lines ended by LF
  std::string Bulletin;  // empty when none was written
  std::string Out;       // standard output
};

std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

std::string BulletinOf(const std::string& board, const std::vector<std::string>& words) {
  const std::string bulletin = board + "/BBS/TEXT/" + (words.empty() ? "" : words[0]) + ".ANS";
  return std::filesystem::exists(bulletin) ? ReadWholeFile(bulletin) : std::string();
}

// The Linux velsor on the board, in its BBS directory with drive C: mapped
// to the board.
BoardRun LinuxRun(const std::string& board, const std::vector<std::string>& words) {
  ProcessRun run("velsor", words, board + "/BBS");
  run.Environment = {{"KAVRO_DRIVE_C", board}};
  const ProcessResult result = RunProcess(run);
  return {result.Status, result.Err, BulletinOf(board, words), result.Out};
}

// VELSOR.EXE on the board under the OS/2 layer, the board its drive C:, in
// C:\BBS; its final screen in *screen if asked for.
// The screen starts as blanks in startUpAttribute.
BoardRun VelsorOs2Run(const Os2Layer& layer, const std::string& directory, const std::string& board,
                      const std::vector<std::string>& words, std::optional<Os2Screen>* screen = nullptr,
                      uint8_t startUpAttribute = 0x07) {
  const Os2Session session = MakeOs2Session(board, directory + "/session-" + std::filesystem::path(board).filename().string());
  ProcessRun run = Os2Run(layer, session, std::string(KAVRO_OS2_BUILD_DIR) + "/VELSOR.EXE", words, board + "/BBS");
  char attribute[3];
  std::snprintf(attribute, sizeof attribute, "%02X", startUpAttribute);
  run.Environment.emplace_back("TWOINE_VIO_ATTRIBUTE", attribute);
  const ProcessResult result = RunProcess(run);
  if (screen != nullptr) *screen = ReadOs2Screen(session);
  return {result.Status, WithoutCarriageReturns(result.Err), BulletinOf(board, words), result.Out};
}

// Standard error without what only a host tells: the host path in
// parentheses after a stored one (Linux's) and the system's words for an
// error after the last ": " of a line that says what could not be done
// (strerror's text on Linux, "OS/2 error N" on OS/2, whose N the status
// and the runtime error line give).
std::string HostNeutral(const std::string& errors) {
  std::string neutral;
  for (std::string line : SplitLines(errors, "\n")) {
    if (line.empty()) continue;
    for (size_t open = line.find(" (/"); open != std::string::npos; open = line.find(" (/")) {
      const size_t close = line.find(')', open);
      if (close == std::string::npos) break;
      line.erase(open, close + 1 - open);
    }
    if (line.rfind("velsor: cannot ", 0) == 0) line = line.substr(0, line.rfind(": "));
    neutral += line + "\n";
  }
  return neutral;
}

// The line of standard error that starts with "Runtime error", empty when
// there is none.
std::string RuntimeErrorLine(const std::string& errors) {
  for (const std::string& line : SplitLines(errors, "\n"))
    if (line.rfind("Runtime error", 0) == 0) return line;
  return {};
}

// A row of the OS/2 screen as UTF-8 text, trailing blanks removed.
std::string Os2RowText(const Os2Screen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.Columns; ++column)
    text += Cp437Glyph(static_cast<uint8_t>(screen.Cells[(row * screen.Columns + column) * 2]));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Each cell of the OS/2 screen (character and attribute) as the console
// model has it after "TOPDL /A" on the board in this process, from the
// start-up attribute; the elapsed time's row aside.
void ExpectTheModelsCells(const Os2Screen& screen, const std::string& board, uint8_t startUpAttribute) {
  setenv("KAVRO_DRIVE_C", board.c_str(), 1);
  StartUpAttribute = startUpAttribute;
  const InProcessRun model = RunKavroInProcess(board + "/BBS");
  StartUpAttribute = 0x07;
  unsetenv("KAVRO_DRIVE_C");
  ASSERT_EQ(model.Status, 0);
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string modelRow;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = Screen().Cells[row - 1][column - 1];
      modelRow += {static_cast<char>(cell.Character), static_cast<char>(cell.Attribute)};
    }
    const std::string os2Row = screen.Cells.substr((row - 1) * kScreenColumns * 2, kScreenColumns * 2);
    if (Os2RowText(screen, row - 1).find(" seconds.") != std::string::npos) continue;
    EXPECT_EQ(os2Row, modelRow) << "row " << row << ": " << Os2RowText(screen, row - 1);
  }
}

// The sample board with and without "/A": the plain bulletin byte for byte
// as the Linux velsor writes it, the panel's bulletin one of the fifteen
// with the same table; the same status and warnings; the screen's
// characters as the Linux velsor's transcript has them, and its cells
// (characters and attributes) as the console model has them for the same
// run, the elapsed time's row aside.
TEST(Os2Programs, TheSampleBoardGivesTheLinuxBulletinAndScreen) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string linuxBoard = SampleBoard(directory.Path, "linux");
  const std::string os2Board = SampleBoard(directory.Path, "os2");

  const BoardRun plain = LinuxRun(linuxBoard, {"TOPDL", "/A"});
  ASSERT_EQ(plain.Status, 0) << plain.Errors;
  std::optional<Os2Screen> screen;
  const auto started = std::chrono::steady_clock::now();
  const BoardRun os2Plain = VelsorOs2Run(layer, directory.Path, os2Board, {"TOPDL", "/A"}, &screen);
  RecordProperty("os2_sample_board_milliseconds",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - started).count()));
  RecordProperty("os2_program_bytes",
                 static_cast<int>(std::filesystem::file_size(std::string(KAVRO_OS2_BUILD_DIR) + "/VELSOR.EXE")));
  EXPECT_EQ(os2Plain.Status, 0) << os2Plain.Errors;
  EXPECT_EQ(os2Plain.Bulletin, plain.Bulletin);
  EXPECT_EQ(HostNeutral(os2Plain.Errors), HostNeutral(plain.Errors));
  EXPECT_EQ(os2Plain.Out, "") << "the screen goes through VIO alone";

  const std::string plainHeader = "~SC\r\n" + CrLfLines(PlainFrameLines());
  ASSERT_EQ(plain.Bulletin.rfind(plainHeader, 0), 0u);
  const std::string table = plain.Bulletin.substr(plainHeader.size());
  const BoardRun os2Panel = VelsorOs2Run(layer, directory.Path, os2Board, {"TOPDL"});
  EXPECT_EQ(os2Panel.Status, 0) << os2Panel.Errors;
  bool onePanel = false;
  for (int panel = kFirstPanel; panel <= kLastPanel; ++panel)
    onePanel = onePanel || os2Panel.Bulletin == "~SC\r\n" + CrLfLines(PanelLines(panel)) + table;
  EXPECT_TRUE(onePanel) << os2Panel.Bulletin;

  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->Rows, kScreenRows);
  ASSERT_EQ(screen->Columns, kScreenColumns);
  // The Linux velsor's transcript, row by row.
  const std::vector<std::string> transcript = SplitLines(plain.Out, "\n");
  for (int row = 0; row < kScreenRows; ++row) {
    const std::string os2Row = Os2RowText(*screen, row);
    if (os2Row.find(" seconds.") != std::string::npos) {
      RecordProperty("os2_elapsed", os2Row);
      continue;
    }
    const std::string linuxRow = static_cast<size_t>(row) < transcript.size() ? transcript[row] : "";
    EXPECT_EQ(os2Row, linuxRow) << "row " << row + 1;
  }
  // The console model of the same run, cell by cell.
  ExpectTheModelsCells(*screen, linuxBoard, 0x07);
}

// A screen that starts in another attribute (white on blue under the
// cursor): VELSOR reads it with VioReadCellStr and writes its normal text
// in it, as the console model does with that start-up attribute.
TEST(Os2Programs, TheNormalAttributeIsTheCellsUnderTheCursorAtStartUp) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string linuxBoard = SampleBoard(directory.Path, "linux");
  const std::string os2Board = SampleBoard(directory.Path, "os2");
  std::optional<Os2Screen> screen;
  const BoardRun run = VelsorOs2Run(layer, directory.Path, os2Board, {"TOPDL", "/A"}, &screen, 0x1F);
  EXPECT_EQ(run.Status, 0) << run.Errors;
  ASSERT_TRUE(screen);
  EXPECT_EQ(static_cast<uint8_t>(screen->Cells[kScreenRows * kScreenColumns * 2 - 1]), 0x1F) << "the last row's blanks";
  ExpectTheModelsCells(*screen, linuxBoard, 0x1F);
}

// Boards that end the run or warn: the same status, error line and
// warnings on standard error, and bulletin as the Linux velsor's.
TEST(Os2Programs, FixtureBoardsEndAsOnLinux) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  const struct {
    const char* Name;
    std::vector<std::string> Options;  // kavro-mkboard's
    std::function<void(const std::string& bbs)> Change;
    std::vector<std::string> Words;
    int Status;  // the Linux velsor's
  } kCases[] = {
      // a file list that is not there: file not found at its open
      {"nofa", {}, RemoveTheGamesList, {"TOPDL", "/A"}, 2},
      // FAREAS.DAT cut in its last record: warnings, the whole records ranked
      {"short", {}, CutTheLastAreaRecord, {"TOPDL", "/A"}, 0},
      // an exclusion list of 100 entries, none naming an area: 20 warnings and a count
      {"list", {}, [](const std::string& bbs) { WriteWholeFile(bbs + "/EXCLUDE.KVR", NumberedLines(100)); },
       {"TOPDL", "/A"}, 0},
      // file lists larger than any buffer: read in blocks
      {"big", {"--areas", "2", "--files-per-area", std::to_string(0x10000 / kFileRecordSize + 1)},
       [](const std::string&) {}, {"TOPDL", "/A"}, 0},
      // a data directory that is not there: path not found
      {"nodata", {}, [](const std::string& bbs) { std::filesystem::remove_all(bbs + "/DATA"); }, {"TOPDL", "/A"}, 3},
      // a NUL in CONFIG.TG's DataPath: the stored path refused, not cut short
      {"nul", {}, PutANulInTheDataPath, {"TOPDL", "/A"}, 3},
      // a ROOTNAME that is a device name: refused before anything is read
      {"device", {}, [](const std::string&) {}, {"AUX", "/A"}, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TemporaryDirectory directory;
    const std::string linuxBoard = SampleBoard(directory.Path, "linux", c.Options);
    const std::string os2Board = SampleBoard(directory.Path, "os2", c.Options);
    c.Change(linuxBoard + "/BBS");
    c.Change(os2Board + "/BBS");
    WriteWholeFile(os2Board + "/BBS/TEXT/TOPDL.ANS", "old\r\n");
    WriteWholeFile(linuxBoard + "/BBS/TEXT/TOPDL.ANS", "old\r\n");
    const BoardRun expected = LinuxRun(linuxBoard, c.Words);
    EXPECT_EQ(expected.Status, c.Status) << expected.Errors;
    const BoardRun got = VelsorOs2Run(layer, directory.Path, os2Board, c.Words);
    EXPECT_EQ(got.Status, expected.Status);
    // The runtime error line as it is, the rest as far as hosts agree.
    EXPECT_EQ(RuntimeErrorLine(got.Errors), RuntimeErrorLine(expected.Errors));
    EXPECT_EQ(HostNeutral(got.Errors), HostNeutral(expected.Errors));
    EXPECT_EQ(got.Bulletin, expected.Bulletin);
    EXPECT_FALSE(std::filesystem::exists(os2Board + "/BBS/TEXT/TOPDL.$$$")) << "no temporary file left";
  }
}

// The version screen as the Linux velsor's transcript has it, but for the
// toolchain it names; --version's text as it is; --check's refusal; --help's
// statuses as the Linux velsor tells them.
TEST(Os2Programs, VersionAndHelpScreensAsOnLinux) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "os2");
  std::optional<Os2Screen> screen;
  const BoardRun version = VelsorOs2Run(layer, directory.Path, board, {"/V"}, &screen);
  const ProcessResult linuxVersion = RunProcess(ProcessRun("velsor", {"/V"}));
  EXPECT_EQ(version.Status, linuxVersion.Status);
  ASSERT_TRUE(screen);
  const std::vector<std::string> transcript = SplitLines(linuxVersion.Out, "\n");
  int compared = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::string os2Row = Os2RowText(*screen, row);
    const std::string linuxRow = static_cast<size_t>(row) < transcript.size() ? transcript[row] : "";
    if (os2Row.rfind("Compiled Under: ", 0) == 0) {
      EXPECT_EQ(os2Row.rfind("Compiled Under: clang ", 0), 0u) << os2Row;
      EXPECT_EQ(os2Row.substr(os2Row.size() - 13), ", 32-bit OS/2") << os2Row;
      EXPECT_EQ(linuxRow.rfind("Compiled Under: ", 0), 0u) << "the same row as on Linux";
      continue;
    }
    EXPECT_EQ(os2Row, linuxRow) << "row " << row + 1;
    compared += !linuxRow.empty();
  }
  EXPECT_GE(compared, 3);

  const BoardRun versionText = VelsorOs2Run(layer, directory.Path, board, {"--version"});
  EXPECT_EQ(WithoutCarriageReturns(versionText.Out), RunProcess(ProcessRun("velsor", {"--version"})).Out);

  // --check is the Linux and Windows programs' alone, and says so.
  const BoardRun check = VelsorOs2Run(layer, directory.Path, board, {"--check"});
  EXPECT_EQ(check.Status, 1);
  EXPECT_EQ(check.Out, "velsor: --check is not part of the OS/2 build; check the board with velsor on Linux or Windows\r\n");

  const BoardRun help = VelsorOs2Run(layer, directory.Path, board, {"--help"});
  EXPECT_EQ(help.Status, 0);
  const std::string linuxHelp = RunProcess(ProcessRun("velsor", {"--help"})).Out;
  const std::string os2Help = WithoutCarriageReturns(help.Out);
  int statuses = 0;
  for (const std::string& line : SplitLines(linuxHelp, "\n")) {
    if (line.size() < 5 || line.rfind("  ", 0) != 0 || line[2] < '2' || line[2] > '9') continue;
    EXPECT_NE(os2Help.find(line + "\n"), std::string::npos) << "a status line missing: " << line;
    ++statuses;
  }
  EXPECT_GE(statuses, 5);
  EXPECT_EQ(os2Help.find("255"), std::string::npos) << "no Ctrl-Break status of its own";
}

// A board of 100,000 file records: the same bulletin as the Linux
// velsor's. Its time and the sample board's are reported, not asserted.
TEST(Os2Programs, ABoardOf100000RecordsGivesTheLinuxBulletin) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::vector<std::string> options = {"--areas", "10", "--files-per-area", "10000"};
  const std::string linuxBoard = SampleBoard(directory.Path, "linux", options);
  const std::string os2Board = SampleBoard(directory.Path, "os2", options);
  const BoardRun expected = LinuxRun(linuxBoard, {"TOPDL", "/A"});
  ASSERT_EQ(expected.Status, 0) << expected.Errors;
  const auto started = std::chrono::steady_clock::now();
  const BoardRun got = VelsorOs2Run(layer, directory.Path, os2Board, {"TOPDL", "/A"});
  RecordProperty("os2_100000_records_milliseconds",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - started).count()));
  EXPECT_EQ(got.Status, 0) << got.Errors;
  EXPECT_EQ(got.Bulletin, expected.Bulletin);
}

// Ctrl-C while the bulletin is written: VELSOR's XCPT_SIGNAL handler
// removes the temporary file, and the program ends as the system ends one
// on Ctrl-C (the layer: killed by SIGINT), the old bulletin kept.
TEST(Os2Programs, CtrlCRemovesTheTemporaryFileAndKeepsTheOldBulletin) {
  SKIP_WITHOUT_OS2_BUILD();
  const Os2Layer layer = FindOs2Layer();
  SKIP_WITHOUT_OS2_LAYER(layer);
  TemporaryDirectory directory;
  const std::string board = SampleBoard(directory.Path, "os2");
  const std::string text = board + "/BBS/TEXT";
  const std::string old = "old\r\n";
  const Os2Session session = MakeOs2Session(board, directory.Path + "/session");
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(text)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::optional<BackgroundProcess> run = StopAtItsTemporaryFile(
      Os2Run(layer, session, std::string(KAVRO_OS2_BUILD_DIR) + "/VELSOR.EXE", {"TOPDL"}, board + "/BBS"),
      directory.Path, text, "TOPDL.$$$", [&](pid_t) { return entries().size() == 2; },
      [&] { WriteWholeFile(text + "/TOPDL.ANS", old); });
  ASSERT_TRUE(run) << "no attempt stopped the program while it wrote";
  kill(run->Pid, SIGINT);
  kill(run->Pid, SIGCONT);
  EXPECT_EQ(EndWithin(run->Pid, std::chrono::seconds(20)), 128 + SIGINT);
  EXPECT_EQ(entries(), std::vector<std::string>{"TOPDL.ANS"}) << "the temporary file is removed";
  EXPECT_EQ(ReadWholeFile(text + "/TOPDL.ANS"), old);
}

// The download for OS/2: VELSOR.EXE as built, its manual and the licence,
// under 8.3 names, the texts' lines ended by CR LF alone.
TEST(Os2Programs, ThePackageHoldsTheProgramItsManualAndTheLicence) {
  SKIP_WITHOUT_OS2_BUILD();
  const std::string unzip = "/usr/bin/unzip";
  if (!std::filesystem::exists(unzip)) SKIP_FOR_MISSING_TOOL("unzip", "unzip");
  std::string digits(kVersionNumber);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const std::string build = KAVRO_OS2_BUILD_DIR;
  const std::string zip = build + "/VELS" + digits + ".ZIP";
  const ProcessResult names = RunProcess(ProcessRun(unzip, {"-Z1", zip}));
  ASSERT_EQ(names.Status, 0) << names.Err;
  EXPECT_EQ(names.Out, "VELSOR.EXE\nVELSOR.TXT\nLICENSE.TXT\n");
  EXPECT_EQ(RunProcess(ProcessRun(unzip, {"-p", zip, "VELSOR.EXE"})).Out, ReadWholeFile(build + "/VELSOR.EXE"));
  for (const char* text : {"VELSOR.TXT", "LICENSE.TXT"}) {
    const std::string bytes = RunProcess(ProcessRun(unzip, {"-p", zip, text})).Out;
    ASSERT_FALSE(bytes.empty()) << text;
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
      ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << text << ": a line feed without CR at byte " << at;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), std::count(bytes.begin(), bytes.end(), '\n')) << text;
  }
  const std::string manual = RunProcess(ProcessRun(unzip, {"-p", zip, "VELSOR.TXT"})).Out;
  EXPECT_NE(manual.find("VELSOR TOPDL\r\n    IF ERRORLEVEL 1"), std::string::npos);
}

}  // namespace
