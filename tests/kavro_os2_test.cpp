// The OS/2 layer that the OS/2 build's tests run under: 2ine, built from its
// snapshot with the project's patches (tests/os2/build-2ine), and the OS/2
// build's programs under it (the build configured with
// -DKAVRO_OS2_BUILD=DIR). Without them (KAVRO_OS2=0, or no snapshot beside
// the work tree) the tests skip and say why.
#include "elf-to-lx/lx_module.h"
#include "support/missing_tool.h"
#include "support/os2_layer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
