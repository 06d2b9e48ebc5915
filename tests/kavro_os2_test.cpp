// The OS/2 layer that the OS/2 build's tests run under: 2ine, built from its
// snapshot with the project's patches (tests/os2/build-2ine). Without it
// (KAVRO_OS2=0, or no snapshot beside the work tree) the tests skip and say
// why.
#include "support/missing_tool.h"
#include "support/os2_layer.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
