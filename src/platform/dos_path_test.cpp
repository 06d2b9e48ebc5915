// The DOS path look-up on this host's file system.
#include "platform/fatal.h"
#include "platform/files.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(LongPathTest, AnOverlongPartIsPathNotFoundAtEveryStep) {
  TemporaryDirectory directory;
  std::filesystem::create_directories(directory.Path + "/TEXT");
  const std::string overlong(256, 'N');
  const struct {
    const char* What;
    std::string Path;
    bool ForCreate;
  } cases[] = {
      {"last part, to create", directory.Path + "/TEXT/" + overlong, true},
      {"last part, to read", directory.Path + "/TEXT/" + overlong, false},
      {"a directory on the way", directory.Path + "/TEXT/" + overlong + "/X.ANS", true},
      {"after a part found ignoring case", directory.Path + "/text/" + overlong, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const ResolvedPath resolved = ResolveDosPath(c.Path, c.ForCreate);
    EXPECT_EQ(resolved.Code, kPathNotFound);
    EXPECT_EQ(resolved.Reason, std::strerror(ENAMETOOLONG));
  }
  EXPECT_EQ(CodeForOpenError(ENAMETOOLONG), kPathNotFound);
}

}  // namespace
