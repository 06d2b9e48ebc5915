/*
 * Runs ReadBulletinInput on real files, an endless device, a directory and a pipe, and checks the
 * bytes and the error text that come back.
 */
#include "viewer/bulletin_input.h"

#include "support/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(BulletinInput, ReadsAtMostOneByteMoreThanTheLimit) {
  TemporaryDirectory directory;
  const std::string path = directory.Path + "/B.ANS";
  struct Case {
    size_t Size, Limit, Read;
  };
  // Sizes 10 and 11 stand on either side of limit 10: both are read whole, but only the second
  // gives more bytes than the limit. 5000 bytes stop at 11.
  const Case kCases[] = {{0, 10, 0}, {10, 10, 10}, {11, 10, 11}, {5000, 10, 11}, {200000, 100000, 100001}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.Size) + " bytes, limit " + std::to_string(c.Limit));
    WriteWholeFile(path, std::string(c.Size, 'x'));
    // The old content shows that a read replaces bytes and does not append, even for an empty
    // file.
    std::string bytes = "old";
    EXPECT_EQ(ReadBulletinInput(path, c.Limit, bytes), "");
    EXPECT_EQ(bytes, std::string(c.Read, 'x'));
  }
}

TEST(BulletinInput, ADeviceWithoutEndIsReadOnlyUpToTheLimit) {
  std::string bytes;
  EXPECT_EQ(ReadBulletinInput("/dev/zero", kMaxBulletinBytes, bytes), "");
  EXPECT_EQ(bytes.size(), kMaxBulletinBytes + 1);
}

TEST(BulletinInput, GivesTheSystemsReason) {
  TemporaryDirectory directory;
  std::string bytes = "old";
  EXPECT_EQ(ReadBulletinInput(directory.Path + "/MISSING", 10, bytes), "No such file or directory");
  EXPECT_EQ(ReadBulletinInput(directory.Path, 10, bytes), "Is a directory");
  EXPECT_EQ(bytes, "");
}

TEST(BulletinInput, MinusIsStandardInputAndStaysOpen) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(write(pipeEnds[1], "~SC\r\nhi", 7), 7);
  // Closing the writing end gives the reader its end of input; otherwise the read would wait for
  // more after seven bytes.
  close(pipeEnds[1]);
  const int savedInput = dup(STDIN_FILENO);
  dup2(pipeEnds[0], STDIN_FILENO);
  close(pipeEnds[0]);
  std::string bytes;
  const std::string reason = ReadBulletinInput("-", 100, bytes);
  // Looked at before the saved input is put back, because that dup2 would open the descriptor
  // again and hide a close.
  const bool stillOpen = fcntl(STDIN_FILENO, F_GETFD) != -1;
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(bytes, "~SC\r\nhi");
  EXPECT_TRUE(stillOpen);
}

}  // namespace
