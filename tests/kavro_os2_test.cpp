// The OS/2 layer that the OS/2 build's tests run under: 2ine, built from its
// snapshot with the project's patches (tests/os2/build-2ine). Without it
// (KAVRO_OS2=0, or no snapshot beside the work tree) the tests skip and say
// why.
#include "elf-to-lx/lx_module.h"
#include "support/missing_tool.h"
#include "support/os2_layer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
