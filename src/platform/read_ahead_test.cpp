/*
 * Exercises the read-ahead on real files in a temporary directory. A test sets the mode before
 * StartReadAhead, since the mode is taken up there, then offers paths or notes opened files and
 * judges by ReadAheadActive and the totals. Helpers work in the background, so the tests that need
 * their results poll the counts instead of expecting them at once. The tests of mode Auto depend
 * on the page cache and skip where the host cannot tell its state or keeps the pages.
 */
#include "platform/read_ahead.h"
#include "platform/read_ahead_testing.h"

#include "platform/files.h"
#include "support/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits until the helpers have taken `offers` offers, for a few seconds.
ReadAheadCounts CountsAfter(size_t offers) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  ReadAheadCounts counts = ReadAheadTotals();
  // An offer ends in one of the three counts, so their sum tells how many are settled. After the
  // deadline the counts are returned as they are, and the caller's expectations fail instead of
  // the test hanging.
  while (counts.Fetched + counts.Refused + counts.Dropped < offers && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    counts = ReadAheadTotals();
  }
  return counts;
}

class ReadAheadTest : public ::testing::Test {
 protected:
  // The mode is global and would leak into the next test. Stopping waits for the helpers, and it
  // happens before Directory is destroyed, so none is still at work on its files.
  void TearDown() override {
    StopReadAhead();
    SetReadAheadMode(ReadAheadMode::Auto);
  }
  TemporaryDirectory Directory;
};

TEST_F(ReadAheadTest, OnlyRegularFilesAreFetchedAndNothingBlocks) {
  SetReadAheadMode(ReadAheadMode::Always);
  StartReadAhead();
  ASSERT_TRUE(ReadAheadActive());
  WriteWholeFile(Directory.Path + "/LIST.FA", std::string(1000, 'x'));
  WriteWholeFile(Directory.Path + "/EMPTY.FA", "");
  ASSERT_EQ(mkdir((Directory.Path + "/DIR.FA").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((Directory.Path + "/FIFO.FA").c_str(), 0644), 0);  // an open that waits would hang a helper
  std::vector<std::string> offers = {Directory.Path + "/FIFO.FA", Directory.Path + "/MISSING.FA",
                                     Directory.Path + "/DIR.FA", Directory.Path + "/LIST.FA",
                                     Directory.Path + "/EMPTY.FA"};
  ReadAheadFiles(offers);
  EXPECT_TRUE(offers.empty());
  const ReadAheadCounts counts = CountsAfter(5);
  // The two regular files count as fetched, the empty one included; the FIFO, the missing name and
  // the directory are refused.
  EXPECT_EQ(counts.Fetched, 2u);
  EXPECT_EQ(counts.Refused, 3u);
  StopReadAhead();
  EXPECT_FALSE(ReadAheadActive());
}

TEST_F(ReadAheadTest, OffersBeyondTheWindowAreDropped) {
  SetReadAheadMode(ReadAheadMode::Always);
  StartReadAhead();
  // With a window of 64 this offers 192 paths: 64 can stay, about 128 are dropped, and the check
  // below accepts 124 or more.
  std::vector<std::string> offers(3 * kReadAheadWindow, Directory.Path + "/MISSING.FA");
  ReadAheadFiles(offers);
  const ReadAheadCounts counts = CountsAfter(3 * kReadAheadWindow);
  EXPECT_GE(counts.Dropped, 2 * kReadAheadWindow - 4);  // the helpers may take a few first
  EXPECT_EQ(counts.Fetched + counts.Refused + counts.Dropped, 3 * kReadAheadWindow);
}

TEST_F(ReadAheadTest, ModeOffStartsNothing) {
  SetReadAheadMode(ReadAheadMode::Off);
  StartReadAhead();
  EXPECT_FALSE(ReadAheadActive());
  std::vector<std::string> offers = {Directory.Path + "/X"};
  // The vector is emptied even when nothing is started, so a caller can refill it in any mode.
  ReadAheadFiles(offers);
  EXPECT_TRUE(offers.empty());
}

// Whether the host tells what is cached: a file just written is.
bool HostTellsWhatIsCached(const std::string& path) {
  WriteWholeFile(path, "x");
  const int fd = open(path.c_str(), O_RDONLY);
  char byte;
  iovec into{&byte, 1};
  // A host without such reads returns -1 here, which counts as not being able to tell.
  const bool canTell = preadv2(fd, &into, 1, 0, RWF_NOWAIT) == 1;
  close(fd);
  return canTell;
}

// Writes a file and has the kernel let go of its pages; false where they
// stayed in the cache.
bool WriteUncached(const std::string& path) {
  WriteWholeFile(path, std::string(64 * 1024, 'x'));
  const int fd = open(path.c_str(), O_RDONLY);
  // The kernel does not drop dirty pages on this advice, so the data must reach the disk first.
  fsync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  char byte;
  iovec into{&byte, 1};
  // Only the first page is probed. A host without RWF_NOWAIT would also give a negative result, so
  // callers ask HostTellsWhatIsCached beforehand.
  const bool evicted = preadv2(fd, &into, 1, 0, RWF_NOWAIT) < 0;
  close(fd);
  return evicted;
}

// A record file opened as the scan opens its lists.
void Note(const std::string& path) {
  RecordFile file;
  OpenRecordFile(file, path, 93);
  // The probe reads through the open descriptor, so it has to come before CloseFile.
  NoteOpenedFile(file);
  CloseFile(file);
}

TEST_F(ReadAheadTest, AutoStaysOffWhileTheFilesOpenedAreCachedAndTurnsOnAtOneThatIsNot) {
  if (!HostTellsWhatIsCached(Directory.Path + "/PROBE")) GTEST_SKIP() << "this file system does not tell what is cached";
  SetReadAheadMode(ReadAheadMode::Auto);
  StartReadAhead();
  EXPECT_FALSE(ReadAheadActive());
  // Ten cached files stay below the 64 in a row that end the probing, so the cold file further
  // down is still looked at.
  for (int i = 0; i < 10; ++i) {
    const std::string path = Directory.Path + "/F" + std::to_string(i) + ".FA";
    WriteWholeFile(path, std::string(5000, 'x'));
    Note(path);
    EXPECT_FALSE(ReadAheadActive()) << path;
  }
  std::vector<std::string> offers = {Directory.Path + "/F1.FA"};
  ReadAheadFiles(offers);
  // While the read-ahead is inactive, offers are cleared without being counted, so even Dropped
  // stays 0.
  EXPECT_EQ(ReadAheadTotals().Dropped + ReadAheadTotals().Fetched, 0u);  // no helper took it

  const std::string cold = Directory.Path + "/COLD.FA";
  if (!WriteUncached(cold)) GTEST_SKIP() << "the kernel kept the file's pages";
  Note(cold);
  EXPECT_TRUE(ReadAheadActive());
}

TEST_F(ReadAheadTest, AutoStopsLookingAfterManyCachedFiles) {
  if (!HostTellsWhatIsCached(Directory.Path + "/PROBE")) GTEST_SKIP() << "this file system does not tell what is cached";
  SetReadAheadMode(ReadAheadMode::Auto);
  StartReadAhead();
  const std::string path = Directory.Path + "/F.FA";
  WriteWholeFile(path, std::string(5000, 'x'));
  // Openings are counted, not distinct files: the same path noted 200 times passes the limit of
  // 64, and the later calls return early.
  for (int i = 0; i < 200; ++i) Note(path);
  // An uncached file this late no longer turns it on: the run is warm.
  const std::string cold = Directory.Path + "/COLD.FA";
  if (!WriteUncached(cold)) GTEST_SKIP() << "the kernel kept the file's pages";
  Note(cold);
  EXPECT_FALSE(ReadAheadActive());
}

}  // namespace
