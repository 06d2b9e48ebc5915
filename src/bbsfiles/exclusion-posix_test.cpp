// How much of the list's file a warning reads again, told by the bytes the
// process has read (Linux's /proc/self/io).
#include "bbsfiles/exclusion.h"

#include "platform/warnings.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// The bytes that the process has read so far; 0 where the host does not tell.
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

TEST(ExclusionWarnings, ALongLineIsReadAgainOnlyAsFarAsTheWarningShowsIt) {
  TemporaryDirectory directory;
  const std::string path = directory.Path + "/EXCLUDE.KVR";
  constexpr size_t kLineBytes = 16 << 20;  // one line, no line end
  WriteWholeFile(path, "  LONGERNAME" + std::string(kLineBytes, 'x'));
  ClearWarnings();
  LoadExclusionListFrom(path);
  const uint64_t before = BytesReadSoFar();
  if (before == 0) GTEST_SKIP() << "/proc/self/io tells no bytes read here";
  WarnUnmatchedExclusions();
  EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20) << "the warning read the whole line again";
  const std::vector<std::string> expected = {"EXCLUDE.KVR line 1: \"LONGERNAME" + std::string(30, 'x') +
                                             "\" names no file area of FAREAS.DAT (only its first 8 characters count)"};
  EXPECT_EQ(Warnings(), expected);
  ClearExclusionList();
  ClearWarnings();
}

}  // namespace
