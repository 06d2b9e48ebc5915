/*
 * Writes into scratch directories and checks both the result and what else is left there. Counting
 * the entries afterwards catches a forgotten temporary file, since it would be a second one. The
 * failures are real ones from the system: a name taken by a directory, a missing directory and a
 * file size limit.
 */
#include "viewer/output_file.h"

#include "support/process.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) { return ReadWholeFile(path.string()); }

TEST(OutputFile, ReplacesAnExistingFileWhole) {
  TemporaryDirectory scratch;
  const fs::path out = fs::path(scratch.Path) / "TOPDL.html";
  std::ofstream(out) << "an older and much longer version of the page";
  EXPECT_EQ(WriteOutputFile(out.string(), "new").Failure, "");
  EXPECT_EQ(Contents(out), "new");
  EXPECT_EQ(Entries(scratch.Path).size(), 1u);
  // The mask can only be read by setting it, so it is put back at once; with 022 the expected mode
  // is 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, static_cast<fs::perms>(0666 & ~mask));
}

TEST(OutputFile, AFailedWriteLeavesNothingBehind) {
  TemporaryDirectory scratch;
  // A directory where the file should go: the rename fails.
  const fs::path taken = fs::path(scratch.Path) / "taken";
  fs::create_directory(taken);
  EXPECT_NE(WriteOutputFile(taken.string(), "x").Failure, "");
  EXPECT_TRUE(fs::is_directory(taken));
  // A directory that does not exist.
  EXPECT_EQ(WriteOutputFile((fs::path(scratch.Path) / "missing" / "x.png").string(), "x").Failure, strerror(ENOENT));
  EXPECT_EQ(Entries(scratch.Path).size(), 1u);
}

TEST(OutputFile, ADiskFullKeepsTheOldFile) {
  TemporaryDirectory scratch;
  const fs::path out = fs::path(scratch.Path) / "TOPDL.png";
  std::ofstream(out) << "old";
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Passing the size limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write fail with EFBIG.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string reason = WriteOutputFile(out.string(), std::string(5000, 'x')).Failure;
  // Limit and handler hold for the whole process, so both go back before anything is checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(reason, strerror(EFBIG));
  EXPECT_EQ(Contents(out), "old");
  EXPECT_EQ(Entries(scratch.Path).size(), 1u);
}

}  // namespace
