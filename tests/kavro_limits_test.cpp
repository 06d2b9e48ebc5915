// kavro at the host's limits: out of memory, out of descriptors with the
// helper threads on and off, and directories reached through a link loop.
#include "bbsfiles/board_writer.h"
#include "platform/dos_path_testing.h"
#include "platform/helper_threads_testing.h"
#include "platform/host_directories.h"
#include "platform/read_ahead.h"
#include "support/in_process_run.h"
#include "support/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kAreas = 120;

// A board whose lists are in directories named in lower case on the host,
// one per area, so that every look-up lists and the listing ahead works.
Board LowerCaseBoard() {
  Board board = NumberedAreas(kAreas, 5);
  for (int area = 0; area < kAreas; ++area) {
    board.Areas[area].AreaDirPath = "AREAS\\" + NumberedAreaFileName(area) + "\\";
    std::string lower = NumberedAreaFileName(area);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    board.Areas[area].HostDirectory = "areas/" + lower;
  }
  return board;
}

// The descriptor limit of this process set so that exactly `spare`
// descriptors can still be opened, and put back at scope end.
class SpareDescriptors {
 public:
  explicit SpareDescriptors(int spare) {
    getrlimit(RLIMIT_NOFILE, &Saved);
    std::set<int> open;
    DIR* const listing = opendir("/proc/self/fd");
    while (const dirent* entry = readdir(listing))
      if (entry->d_name[0] != '.') open.insert(std::atoi(entry->d_name));
    open.erase(dirfd(listing));
    closedir(listing);
    // The lowest limit below which `spare` descriptors are free.
    rlim_t limit = 0;
    for (int free = 0; free < spare || open.count(static_cast<int>(limit)) != 0; ++limit)
      if (open.count(static_cast<int>(limit)) == 0) ++free;
    const rlimit low{limit, Saved.rlim_max};
    setrlimit(RLIMIT_NOFILE, &low);
  }
  ~SpareDescriptors() { setrlimit(RLIMIT_NOFILE, &Saved); }
  SpareDescriptors(const SpareDescriptors&) = delete;
  SpareDescriptors& operator=(const SpareDescriptors&) = delete;

 private:
  rlimit Saved{};
};

// What a helper does while it holds a descriptor: waits a little.
void HoldAWhile() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// A run with the helper threads off, or forced on: the read-ahead always on
// (evicting the lists from the page cache is no sure way to turn it on: a
// tmpfs keeps them), the listing ahead on by the board's case.
InProcessRun RunWithHelpers(const std::string& directory, bool helpers, int spareDescriptors) {
  SetReadAheadMode(helpers ? ReadAheadMode::Always : ReadAheadMode::Off);
  AllowHelperThreads(helpers);
  // Each helper holds its descriptor a while, so that the scan's opens
  // meet them.
  SetHelperDescriptorHold(helpers ? HoldAWhile : nullptr);
  InProcessRun outcome;
  {
    const SpareDescriptors limit(spareDescriptors);
    outcome = RunKavroInProcess(directory);
  }
  SetReadAheadMode(ReadAheadMode::Auto);
  AllowHelperThreads(true);
  SetHelperDescriptorHold(nullptr);
  return outcome;
}

// The fewest spare descriptors that a run on the board without helpers
// needs (16 where none up to 15 did).
int SpareDescriptorsNeeded(const std::string& directory) {
  int needed = 0;
  while (needed < 16 && RunWithHelpers(directory, false, needed).Status != 0) ++needed;
  return needed;
}

TEST(HelperLimits, ALowDescriptorLimitEndsTheRunAliveWithHelpersOnAndOff) {
  if (const std::string why = ResourceLimitsUntestable(); !why.empty()) GTEST_SKIP() << why;
  TemporaryDirectory directory;
  WriteBoard(LowerCaseBoard(), directory.Path);
  // The fewest spare descriptors that a run without helpers needs, and one
  // fewer, where it fails for want of one: with the helpers on, each limit
  // gives the same run.
  const int needed = SpareDescriptorsNeeded(directory.Path);
  ASSERT_LT(needed, 16) << "no run succeeded";
  for (const int spare : {needed, needed - 1, needed + 2}) {
    if (spare < 0) continue;
    SCOPED_TRACE("spare descriptors: " + std::to_string(spare));
    const InProcessRun off = RunWithHelpers(directory.Path, false, spare);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const InProcessRun on = RunWithHelpers(directory.Path, true, spare);
      EXPECT_EQ(on.Status, off.Status);
      EXPECT_EQ(on.Screen, off.Screen);
      EXPECT_EQ(on.Warnings, off.Warnings);
      EXPECT_EQ(on.Bulletin, off.Bulletin);
    }
    EXPECT_EQ(off.Status, spare >= needed ? 0 : 4);
  }
}

TEST(HelperLimits, TheDescriptorsARunNeedsDoNotGrowWithTheBoard) {
  if (const std::string why = ResourceLimitsUntestable(); !why.empty()) GTEST_SKIP() << why;
  // What the scan holds open between its files (the directory that its
  // look-ups start from) is given up where a descriptor is wanted and at
  // the scan's end: a board of one area, one of many with their names as
  // stored and one with them in another case need as many spare
  // descriptors.
  Board asStored = LowerCaseBoard();
  for (BoardArea& area : asStored.Areas) area.HostDirectory = "AREAS/" + area.AreaFileName;
  Board oneArea = asStored;
  oneArea.Areas.resize(1);
  TemporaryDirectory one;
  WriteBoard(oneArea, one.Path);
  const int needed = SpareDescriptorsNeeded(one.Path);
  ASSERT_LT(needed, 16) << "no run succeeded";
  for (const Board& board : {asStored, LowerCaseBoard()}) {
    TemporaryDirectory directory;
    WriteBoard(board, directory.Path);
    EXPECT_EQ(SpareDescriptorsNeeded(directory.Path), needed);
  }
}

// The kernel's directories, with a count of the listings that read each
// directory's names (by device and inode), from any thread.
class CountedListings final : public HostDirectories {
 public:
  DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) override {
    DirectoryListing listing = Kernel.List(hostPath, listedBefore);
    if (listing.Error == 0 && !listing.ListedBefore) {
      std::lock_guard<std::mutex> hold(Lock);
      ++Listed[{listing.Identity.Device, listing.Identity.Inode}];
    }
    return listing;
  }
  int Exists(const std::string& hostPath) override { return Kernel.Exists(hostPath); }
  std::string DriveVariable(char letter) override { return Kernel.DriveVariable(letter); }

  std::map<std::pair<uint64_t, uint64_t>, int> Listed;  // read once the run is over

 private:
  KernelDirectories Kernel;
  std::mutex Lock;
};

TEST(HelperLimits, ADirectoryReachedThroughALinkLoopIsListedOnce) {
  TemporaryDirectory directory;
  // Areas whose lists are in one directory, reached as "D\", "D\L\",
  // "D\L\L\" and so on through the link d/l -> . (the host's names in
  // lower case, so that every level must be listed to be found).
  constexpr int kLevels = 30;
  std::vector<BoardArea> areas;
  for (int level = 0; level < kLevels; ++level) {
    BoardArea area = Area("Level " + std::to_string(level), NumberedAreaFileName(level),
                          {File("L" + std::to_string(level) + ".ZIP", static_cast<uint16_t>(level + 1))});
    std::string stored = "D\\";
    for (int i = 0; i < level; ++i) stored += "L\\";
    area.AreaDirPath = stored;
    area.HostDirectory = "d";
    areas.push_back(std::move(area));
  }
  WriteBoard(BoardOf(areas), directory.Path);
  fs::create_directory_symlink(".", directory.Path + "/d/l");
  for (const bool helpers : {false, true}) {
    SCOPED_TRACE(helpers ? "helpers on" : "helpers off");
    CountedListings counted;
    SetLookUpDirectories(&counted);
    const InProcessRun outcome = RunWithHelpers(directory.Path, helpers, 1000);
    SetLookUpDirectories(nullptr);
    EXPECT_EQ(outcome.Status, 0) << outcome.Screen;
    EXPECT_FALSE(outcome.Bulletin.empty());
    EXPECT_FALSE(counted.Listed.empty());
    for (const auto& [identity, count] : counted.Listed) EXPECT_EQ(count, 1) << "inode " << identity.second;
  }
}

// A board that makes a run need some megabytes: a directory of many long
// names in another case than stored, which the look-up lists and keeps.
void WriteBoardWithABigDirectory(const std::string& directory) {
  Board board = LowerCaseBoard();
  board.Areas.resize(3);
  WriteBoard(board, directory);
  const std::string big = directory + "/areas/area001/";
  const std::string tail(200, 'x');
  for (int i = 0; i < 20000; ++i) {
    const int fd = open((big + std::to_string(i) + tail).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
}

TEST(ResourceLimits, OutOfMemoryEndsTheRunThroughTheNormalEnding) {
  if (const std::string why = ResourceLimitsUntestable(); !why.empty()) GTEST_SKIP() << why;
  TemporaryDirectory directory;
  WriteBoardWithABigDirectory(directory.Path);
  const auto run = [&](long limit) {
    ProcessRun kavro("kavro", {"TOPDL", "/A"}, directory.Path);
    kavro.AddressSpaceLimit = limit;
    return RunProcess(kavro);
  };
  ASSERT_EQ(run(-1).Status, 0);
  // The largest address space that is too small, to a quarter of a
  // megabyte: there the run has started and fails on the way.
  long fits = 4096L << 20, fails = 1L << 20;
  while (fits - fails > (256L << 10)) {
    const long middle = fails + (fits - fails) / 2;
    (run(middle).Status == 0 ? fits : fails) = middle;
  }
  fs::remove(directory.Path + "/TEXT/TOPDL.ANS");
  const ProcessResult ended = run(fails);
  EXPECT_EQ(ended.Status, 8) << ended.Out << ended.Err;
  EXPECT_NE(ended.Out.find("Runtime error 008 at 0001:00B0."), std::string::npos) << ended.Out;
  EXPECT_NE(ended.Out.find("Reading... "), std::string::npos) << "the final screen: " << ended.Out;
  EXPECT_EQ(ended.Err, "kavro: out of memory: the run needs more memory than the system gives it\n");
  for (const auto& entry : fs::directory_iterator(directory.Path + "/TEXT"))
    ADD_FAILURE() << "left behind: " << entry.path();
}

}  // namespace
