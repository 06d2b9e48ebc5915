#include "platform/files.h"

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file_replacement_testing.h"
#include "platform/read_ahead.h"
#include "platform/warnings.h"
#include "support/fresh_directory.h"
#include "support/process.h"
#include "support/run_end.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

using RecordFiles = InFreshDirectory;

TEST_F(RecordFiles, ReadsRecordsBlocksAndCountsWholeRecordsOnly) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += std::string(93, static_cast<char>(i % 251));
  bytes += std::string(50, 'p');  // a trailing partial record
  WriteWholeFile(Here("LIST.FA"), bytes);
  RecordFile file;
  OpenRecordFile(file, "list.fa", 93);
  EXPECT_EQ(RecordCount(file), 1000u);
  for (int i = 0; i < 1000; ++i) {
    const auto record = ReadRecord(file);
    ASSERT_EQ(record.size(), 93u);
    ASSERT_EQ(record[0], i % 251) << i;
    ASSERT_EQ(record[92], i % 251) << i;
  }
  EXPECT_EQ(RunEndStatus([&] { ReadRecord(file); }), kDiskReadError);
  CloseFile(file);

  RecordFile bytesFile;
  OpenRecordFile(bytesFile, "LIST.FA", 1);
  SeekRecord(bytesFile, 93 * 999 + 90);
  uint8_t block[20];
  EXPECT_EQ(ReadBlockCounted(bytesFile, block, 20), 20u);  // 3 of the record, then the partial one
  EXPECT_EQ(block[2], 999 % 251);
  EXPECT_EQ(block[3], 'p');
  SeekRecord(bytesFile, bytes.size() - 5);
  EXPECT_EQ(ReadBlockCounted(bytesFile, block, 20), 5u);    // the end is no failure here
  SeekRecord(bytesFile, bytes.size() - 5);
  EXPECT_EQ(RunEndStatus([&] { ReadBlock(bytesFile, block, 13); }), kDiskReadError);
  SeekRecord(bytesFile, 1ull << 62);                          // far past the end is no error...
  EXPECT_EQ(ReadBlockCounted(bytesFile, block, 13), 0u);     // ...and reads nothing
}

TEST_F(RecordFiles, ViewsOfManyRecordsAndPeeksAhead) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += std::string(93, static_cast<char>(i % 251));  // more than a buffer
  bytes += std::string(50, 'p');
  WriteWholeFile(Here("LIST.FA"), bytes);
  RecordFile file;
  OpenRecordFile(file, "LIST.FA", 93);

  // A peek moves nothing and reads ahead of the position.
  const auto peeked = PeekRecords(file, 5);
  ASSERT_EQ(peeked.size(), 5u * 93);
  EXPECT_EQ(peeked[4 * 93], 4);
  EXPECT_EQ(ReadRecords(file, 2).size(), 2u * 93);
  // Whole records only, as many as asked or as the buffer holds, never
  // fewer than one; in order, none twice.
  size_t seen = 2;
  while (seen < 3000) {
    const auto view = ReadRecords(file, 3000);
    ASSERT_FALSE(view.empty());
    ASSERT_EQ(view.size() % 93, 0u);
    ASSERT_EQ(view[0], seen % 251) << seen;
    seen += view.size() / 93;
  }
  EXPECT_EQ(seen, 3000u);
  EXPECT_TRUE(PeekRecords(file, 5).empty());  // the partial record is no record
  EXPECT_EQ(RunEndStatus([&] { ReadRecords(file, 1); }), kDiskReadError);
  ClearPendingFailure();

  // A file cut after its open: the peek sees what is there and never fails;
  // the read meets the short file.
  OpenRecordFile(file, "LIST.FA", 93);
  fs::resize_file(Here("LIST.FA"), 93 * 3);
  EXPECT_EQ(PeekRecords(file, 10).size(), 3u * 93);
  EXPECT_EQ(ReadRecords(file, 10).size(), 3u * 93);
  EXPECT_TRUE(PeekRecords(file, 10).empty());
  EXPECT_EQ(RunEndStatus([&] { ReadRecords(file, 10); }), kDiskReadError);
  ClearPendingFailure();
}

TEST_F(RecordFiles, OpenFailuresCarryTheirDosCodes) {
  fs::create_directory(Here("ADIR"));
  WriteWholeFile(Here("locked"), "x");
  chmod(Here("locked").c_str(), 0);
  RecordFile file;
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, "MISSING.DAT", 411); }), kFileNotFound);
  EXPECT_EQ(PendingFailure().Operation, IoOperation::OpenRecordFile);
  EXPECT_EQ(PendingFailure().StoredPath, "MISSING.DAT");
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, "NODIR\\X.DAT", 411); }), kPathNotFound);
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, "ADIR", 411); }), kAccessDenied);
  ASSERT_EQ(mkfifo(Here("PIPE").c_str(), 0644), 0);  // opened without waiting for a writer
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, "PIPE", 411); }), kAccessDenied);
  EXPECT_EQ(PendingFailure().Reason, "not a regular file");
  ASSERT_EQ(symlink("/dev/null", Here("DEVICE").c_str()), 0);
  EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, "DEVICE", 411); }), kAccessDenied);
  EXPECT_EQ(PendingFailure().Reason, "not a regular file");
  if (geteuid() != 0) {
    EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, "locked", 411); }), kAccessDenied);
  }
  ClearPendingFailure();
}

// Reads a list's first byte.
char FirstByte(const char* stored) {
  RecordFile file;
  OpenRecordFile(file, stored, 1);
  const auto record = ReadRecord(file);
  CloseFile(file);
  return record.empty() ? '\0' : static_cast<char>(record[0]);
}

TEST_F(RecordFiles, ADirectoryMadeAnewUnderItsNameIsReadAtTheNextRun) {
  // Lists in sibling directories, as each area's are: their common
  // directory is held once two of them follow each other.
  StartReadAhead();  // as a scan reads them
  for (const char* area : {"B", "C", "D"}) {
    fs::create_directories(Here("A/") + area);
    WriteWholeFile(Here("A/") + area + "/L.FA", std::string(1, area[0]));
  }
  EXPECT_EQ(FirstByte("A\\B\\L.FA"), 'B');
  EXPECT_EQ(FirstByte("A\\C\\L.FA"), 'C');
  EXPECT_EQ(FirstByte("A\\D\\L.FA"), 'D');
  fs::rename(Here("A"), Here("OLD"));
  fs::create_directories(Here("A/B"));
  WriteWholeFile(Here("A/B/L.FA"), "N");
  ResetDosPathCache();  // as every run starts
  EXPECT_EQ(FirstByte("A\\B\\L.FA"), 'N');
  EXPECT_EQ(FirstByte("OLD\\C\\L.FA"), 'C');
  EXPECT_EQ(RunEndStatus([&] { FirstByte("A\\C\\L.FA"); }), kPathNotFound);
  ClearPendingFailure();
  StopReadAhead();
}

// Whether the thread is waiting in an open call now. Under an emulator
// (qemu-user) the thread is the emulator's, in the host's own calls, whose
// numbers differ: there it is asleep, which it can only be in the open.
// (Processors without the old open call have openat alone.)
bool WaitsInOpen(pid_t thread) {
  const std::string task = "/proc/self/task/" + std::to_string(thread);
  if (RunsEmulatedPrograms()) {
    const std::string stat = ReadWholeFile(task + "/stat");
    const size_t state = stat.rfind(") ");
    return state != std::string::npos && stat.compare(state + 2, 1, "S") == 0;
  }
  const std::string call = ReadWholeFile(task + "/syscall");
  if (call.rfind(std::to_string(SYS_openat) + " ", 0) == 0) return true;
#ifdef SYS_open
  if (call.rfind(std::to_string(SYS_open) + " ", 0) == 0) return true;
#endif
  return false;
}

TEST_F(RecordFiles, AnInputThatIsNoRegularFileIsNeverOpened) {
  // A writer waits in its open of a FIFO until a reader opens it: opening
  // an input acts on what it is, as a tape rewinds or a modem line drops.
  ASSERT_EQ(mkfifo(Here("PIPE.FA").c_str(), 0644), 0);
  std::atomic<pid_t> writerThread{0};
  std::atomic<bool> releasedByTest{false};
  bool releasedEarly = false;
  std::thread writer([&] {
    writerThread = static_cast<pid_t>(syscall(SYS_gettid));
    const int fd = open(Here("PIPE.FA").c_str(), O_WRONLY | O_CLOEXEC);
    releasedEarly = !releasedByTest;
    if (fd >= 0) close(fd);
  });
  while (writerThread == 0 || !WaitsInOpen(writerThread)) std::this_thread::yield();
  for (const char* stored : {"PIPE.FA", "pipe.fa"}) {  // as spelled, and found ignoring case
    RecordFile file;
    EXPECT_EQ(RunEndStatus([&] { OpenRecordFile(file, stored, 411); }), kAccessDenied);
    EXPECT_EQ(PendingFailure().Reason, "not a regular file");
  }
  ClearPendingFailure();
  releasedByTest = true;
  const int reader = open(Here("PIPE.FA").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (reader >= 0) close(reader);
  EXPECT_FALSE(releasedEarly) << "the FIFO was opened";
}

using TextFiles = InFreshDirectory;

TEST_F(TextFiles, AnyLineEndsAtCrAtLfOrAtCrLf) {
  WriteWholeFile(Here("T.TXT"), std::string("ONE\nTWO-LONGER\r\nTHREE\rX\n\nY\x1A" "AFTER"));
  TextFile file;
  ASSERT_TRUE(TryOpenText(file, "T.TXT"));
  EXPECT_EQ(ReadAnyLine(file, 8), "ONE");
  EXPECT_EQ(ReadAnyLine(file, 8), "TWO-LONG");
  EXPECT_EQ(ReadAnyLine(file, 8), "THREE");
  EXPECT_EQ(ReadAnyLine(file, 8), "X");
  EXPECT_EQ(ReadAnyLine(file, 8), "");
  EXPECT_EQ(ReadAnyLine(file, 8), "Y");
  EXPECT_TRUE(AtEndOfText(file));
  CloseText(file);
}

TEST_F(TextFiles, LinesEndAtCarriageReturnAndTheTextAtCtrlZ) {
  WriteWholeFile(Here("T.TXT"), std::string("ONE\r\nTWO-LONGER\rTHREE\nX\r\x1A" "AFTER"));
  TextFile file;
  ASSERT_TRUE(TryOpenText(file, "T.TXT"));
  EXPECT_EQ(ReadLineLimited(file, 8), "ONE");
  EXPECT_EQ(ReadLineLimited(file, 8), "TWO-LONG");  // the rest of the line is skipped
  EXPECT_FALSE(AtEndOfText(file));
  EXPECT_EQ(ReadLineLimited(file, 8), "THREE\nX");  // a lone LF is a character
  EXPECT_TRUE(AtEndOfText(file));                    // Ctrl-Z ends the text
  CloseText(file);
  TextFile missing;
  ClearWarnings();
  EXPECT_FALSE(TryOpenText(missing, "NONE.TXT"));
  EXPECT_EQ(PendingFailure().Code, 0);
  EXPECT_TRUE(Warnings().empty()) << "an absent file is no surprise";
  ASSERT_EQ(mkfifo(Here("PIPE").c_str(), 0644), 0);
  TextFile fifo;
  EXPECT_FALSE(TryOpenText(fifo, "PIPE"));
  EXPECT_EQ(PendingFailure().Code, 0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"\"PIPE\" is not a regular file: read as if it were absent"});
  ClearWarnings();
}

TEST_F(TextFiles, NewVersionReplacesTheOldOnlyWhenFinished) {
  WriteWholeFile(Here("Bull.ans"), "old");
  chmod(Here("Bull.ans").c_str(), 0640);
  {
    TextFile file;
    CreateText(file, "BULL.ANS");
    WriteFileText(file, "new");
    EndFileLine(file);
    EXPECT_EQ(ReadWholeFile(Here("Bull.ans")), "old");  // unchanged while written
    CloseText(file);
  }
  EXPECT_EQ(ReadWholeFile(Here("Bull.ans")), "new\r\n");
  struct stat info {};
  stat(Here("Bull.ans").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // the old file's permissions
  {
    TextFile abandoned;  // a run that ends before CloseText
    CreateText(abandoned, "BULL.ANS");
    WriteFileText(abandoned, "half");
  }
  EXPECT_EQ(ReadWholeFile(Here("Bull.ans")), "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Directory.Path), fs::directory_iterator()), 1)
      << "no temporary file left behind";
  {
    TextFile interrupted;  // Ctrl-Break while the new version is written
    InitConsoleModel();
    CreateText(interrupted, "BULL.ANS");
    WriteFileText(interrupted, "broken");
    BreakPending = 1;
    EXPECT_EQ(RunEndStatus([&] { CloseText(interrupted); }), kBreakStatus);
  }
  EXPECT_EQ(ReadWholeFile(Here("Bull.ans")), "new\r\n");
  TextFile nowhere;
  EXPECT_EQ(RunEndStatus([&] { CreateText(nowhere, "NODIR\\B.ANS"); }), kPathNotFound);
  ClearPendingFailure();
}

// Syncs as a disk would: failing, unable to, or interrupted once first.
int FailingSync(int) {
  errno = EIO;
  return -1;
}
int SyncNotSupported(int) {
  errno = EINVAL;
  return -1;
}
int SyncInterruptedOnce(int descriptor) {
  static bool interrupted = false;
  if (!std::exchange(interrupted, true)) {
    errno = EINTR;
    return -1;
  }
  return fsync(descriptor);
}
int SystemClose(int descriptor) { return close(descriptor); }

TEST_F(TextFiles, AFailingSyncEndsTheRunAndKeepsTheOldVersion) {
  struct Case {
    int (*Sync)(int);
    int Status;
    const char* Bulletin;
  };
  const Case cases[] = {
      {FailingSync, kDiskWriteError, "old"},         // the data may not be on the disk: the old version stays
      {SyncNotSupported, 0, "new\r\n"},             // a file system that cannot sync: the new one all the same
      {SyncInterruptedOnce, 0, "new\r\n"},          // a signal during the sync: tried again
  };
  InitConsoleModel();
  for (const Case& c : cases) {
    WriteWholeFile(Here("Bull.ans"), "old");
    const ReplacementCalls calls = {c.Sync, SystemClose};
    SetReplacementCalls(&calls);
    {
      TextFile file;
      CreateText(file, "BULL.ANS");
      WriteFileText(file, "new");
      EndFileLine(file);
      EXPECT_EQ(RunEndStatus([&] { CloseText(file); }), c.Status);
    }
    SetReplacementCalls(nullptr);
    ClearPendingFailure();
    EXPECT_EQ(ReadWholeFile(Here("Bull.ans")), c.Bulletin);
    EXPECT_EQ(std::distance(fs::directory_iterator(Directory.Path), fs::directory_iterator()), 1)
        << "no temporary file left behind";
  }
}

}  // namespace
