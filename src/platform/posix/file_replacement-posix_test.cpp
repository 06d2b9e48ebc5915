#include "platform/file_replacement.h"

#include "support/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <set>

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

// Temporary files for the same name that no run holds are removed when a
// new version starts; one that a live run holds locked, the files of other
// names and those without the programs' marker (a sysop's copy, another
// program's temporary file of the same shape) stay.
TEST(FileReplacement, StartRemovesOnlyTheUnheldTemporariesOfItsName) {
  TemporaryDirectory directory;
  const std::string at = directory.Path + "/";
  const std::set<std::string> staying = {".OUT.html.kavro-HELD99", ".OUT.html.kavro-abc12", ".OTHER.html.kavro-abc123",
                                         ".OUT.html.backup", ".OUT.html.7ZJaZW", "OUT.html"};
  for (const std::string& name : staying) WriteWholeFile(at + name, "x");
  WriteWholeFile(at + ".OUT.html.kavro-abc123", "x");
  const int held = open((at + ".OUT.html.kavro-HELD99").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  {
    FileReplacement file;
    ASSERT_FALSE(StartReplacement(file, at + "OUT.html", ReplacedName::Output));
    EXPECT_EQ(Entries(directory.Path).count(".OUT.html.kavro-abc123"), 0u);
    EXPECT_EQ(Entries(directory.Path).count(".OUT.html.kavro-HELD99"), 1u);
  }  // abandoned: its own temporary file goes
  close(held);
  EXPECT_EQ(Entries(directory.Path), staying);
  EXPECT_EQ(ReadWholeFile(at + "OUT.html"), "x");
}

TEST(FileReplacement, NamesOfDescriptorsAreKnownAsSuch) {
  const struct {
    const char* Path;
    int Descriptor;
  } cases[] = {
      {"/dev/stdin", 0},
      {"/dev/stdout", 1},
      {"/dev/stderr", 2},
      {"/dev/fd/7", 7},
      {"/proc/self/fd/12", 12},
      {"/dev/fd/", -1},             // no number
      {"/dev/fd/1a", -1},           // not a number
      {"/dev/fd/-1", -1},           // no sign
      {"/dev/fd/1234567890", -1},   // too long for a descriptor
      {"/dev/stdout/", -1},         // not the name itself
      {"dev/stdout", -1},           // a relative name: a file like any other
      {"/proc/1/fd/1", -1},         // another process's descriptors
      {"/dev/null", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DescriptorNamedBy(c.Path), c.Descriptor) << c.Path;
}

// The ACL is copied with its execute bits cleared, as the mode's are.
TEST(FileReplacement, KeepsTheAccessAclWithoutExecuteBits) {
  TemporaryDirectory directory;
  const std::string path = directory.Path + "/OLD";
  WriteWholeFile(path, "old");
  const auto entry = [](uint8_t tag, uint8_t permissions, uint32_t id) {
    std::string bytes(8, '\0');
    bytes[0] = static_cast<char>(tag);
    bytes[2] = static_cast<char>(permissions);
    std::memcpy(&bytes[4], &id, 4);
    return bytes;
  };
  const auto acl = [&](uint8_t execute) {
    return std::string("\x02\0\0\0", 4) + entry(0x01, 6 | execute, ~0u) + entry(0x02, 6 | execute, 12345) +
           entry(0x04, 4 | execute, ~0u) + entry(0x10, 6 | execute, ~0u) + entry(0x20, 4 | execute, ~0u);
  };
  const std::string old = acl(1);
  if (setxattr(path.c_str(), kAccessAcl, old.data(), old.size(), 0) != 0)
    GTEST_SKIP() << "no ACL on this file system: " << std::strerror(errno);
  FileReplacement file;
  ASSERT_FALSE(StartReplacement(file, path, ReplacedName::Itself));
  ASSERT_FALSE(WriteReplacement(file, "new"));
  ASSERT_FALSE(FinishReplacement(file));
  EXPECT_EQ(file.NotKept, "");
  char bytes[256];
  const ssize_t n = getxattr(path.c_str(), kAccessAcl, bytes, sizeof bytes);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), acl(0));
  struct stat info {};
  stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(ReadWholeFile(path), "new");
}

// A process that may not give the new version the old file's owner still
// replaces it, and says what it did not keep.
TEST(FileReplacement, WhatCannotBeKeptIsNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a part of the test as another user";
  TemporaryDirectory directory;
  chmod(directory.Path.c_str(), 0777);
  const std::string path = directory.Path + "/OLD";
  WriteWholeFile(path, "root's");
  chmod(path.c_str(), 0640);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    FileReplacement file;
    const bool done = !StartReplacement(file, path, ReplacedName::Itself) && !WriteReplacement(file, "nobody's") &&
                      !FinishReplacement(file);
    const std::string warning = NotKeptWarning(file);
    if (write(report[1], warning.data(), warning.size()) < 0) _exit(3);
    _exit(done ? 0 : 1);
  }
  close(report[1]);
  char buffer[512];
  const ssize_t n = read(report[0], buffer, sizeof buffer);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(EndStatus(status), 0);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0u),
            path + " was replaced without the old file's owner and group (Operation not permitted)");
  EXPECT_EQ(ReadWholeFile(path), "nobody's");
  struct stat info {};
  stat(path.c_str(), &info);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the mode is kept";
}

}  // namespace
