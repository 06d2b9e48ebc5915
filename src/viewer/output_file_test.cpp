#include "viewer/output_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed afterwards.
struct Scratch {
  fs::path Path;
  Scratch() {
    std::string name = (fs::temp_directory_path() / "kavro-view-XXXXXX").string();
    Path = mkdtemp(name.data());
  }
  ~Scratch() { fs::remove_all(Path); }
  size_t Entries() const { return std::distance(fs::directory_iterator(Path), fs::directory_iterator()); }
};

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OutputFile, ReplacesAnExistingFileWhole) {
  Scratch scratch;
  const fs::path out = scratch.Path / "TOPDL.html";
  std::ofstream(out) << "an older and much longer version of the page";
  EXPECT_EQ(WriteOutputFile(out.string(), "new"), "");
  EXPECT_EQ(Contents(out), "new");
  EXPECT_EQ(scratch.Entries(), 1u);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, static_cast<fs::perms>(0666 & ~mask));
}

TEST(OutputFile, AFailedWriteLeavesNothingBehind) {
  Scratch scratch;
  // A directory where the file should go: the rename fails.
  fs::create_directory(scratch.Path / "taken");
  EXPECT_NE(WriteOutputFile((scratch.Path / "taken").string(), "x"), "");
  EXPECT_TRUE(fs::is_directory(scratch.Path / "taken"));
  // A directory that does not exist.
  EXPECT_EQ(WriteOutputFile((scratch.Path / "missing" / "x.png").string(), "x"), strerror(ENOENT));
  EXPECT_EQ(scratch.Entries(), 1u);
}

TEST(OutputFile, ADiskFullKeepsTheOldFile) {
  Scratch scratch;
  const fs::path out = scratch.Path / "TOPDL.png";
  std::ofstream(out) << "old";
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string reason = WriteOutputFile(out.string(), std::string(5000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(reason, strerror(EFBIG));
  EXPECT_EQ(Contents(out), "old");
  EXPECT_EQ(scratch.Entries(), 1u);
}

TEST(InputFile, ReadsEveryByteOrSaysWhyNot) {
  Scratch scratch;
  const std::string bytes("~SC\r\n\x00\xFF\x1A tail", 11);
  std::ofstream(scratch.Path / "in.ANS", std::ios::binary) << bytes;
  std::string read;
  EXPECT_EQ(ReadInputFile((scratch.Path / "in.ANS").string(), read), "");
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(ReadInputFile((scratch.Path / "none.ANS").string(), read), strerror(ENOENT));
  EXPECT_EQ(ReadInputFile(scratch.Path.string(), read), strerror(EISDIR));
}

}  // namespace
