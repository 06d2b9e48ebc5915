// kavro-view writing its outputs over what the named paths hold: devices,
// FIFOs, standard output, links, the input itself, and names at the length
// limit.
#include "support/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;


const std::string kBulletin = "~SC\r\n|08\xDA[ |07#|08]\xC4[|15TOP.ZIP|08]\r\n";

// What a writer puts into the FIFO, read until the writer closes it or the
// time is up (a writer that never comes gives "").
std::string ReadFifo(const std::string& path, std::chrono::milliseconds timeout) {
  const int fifo = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string read;
  while (fifo >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fifo, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fifo, buffer, sizeof buffer);
    if (n > 0) read.append(buffer, static_cast<size_t>(n));
    if (n == 0 && (ready.revents & POLLHUP)) break;
  }
  if (fifo >= 0) close(fifo);
  return read;
}

bool IsPage(const std::string& html) { return html.rfind("<!DOCTYPE html>", 0) == 0; }

class ViewOutputs : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  void SetUp() override { WriteWholeFile(At("IN.ANS"), kBulletin); }
  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }
  ProcessResult View(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "IN.ANS");
    return RunProcess(ProcessRun("kavro-view", std::move(arguments), Directory.Path));
  }
};

TEST_F(ViewOutputs, DevicesFifosStandardOutputAndLinks) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "needs POSIX devices, FIFOs and symbolic links, which the Windows programs do not follow as such";
  enum class Out { NullDevice, FullDevice, Fifo, StandardOutput, LinkToFile };
  const struct {
    const char* What;
    Out Kind;
    int Status;
  } cases[] = {
      {"a character device that takes everything", Out::NullDevice, 0},
      {"a character device that is full", Out::FullDevice, 1},
      {"a FIFO that the test reads", Out::Fifo, 0},
      {"-, standard output", Out::StandardOutput, 0},
      {"a link to a file elsewhere", Out::LinkToFile, 0},
  };
  fs::create_directory(At("ELSEWHERE"));
  // A case the machine cannot set up is passed over; the test says so at its end.
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove(At("OUT"));
    std::string name = "OUT";
    struct stat before {};
    switch (c.Kind) {
      case Out::NullDevice:
      case Out::FullDevice:
        if (mknod(At("OUT").c_str(), S_IFCHR | 0666, makedev(1, c.Kind == Out::NullDevice ? 3 : 7)) != 0) {
          skipped += std::string(c.What) + ": cannot make a device here (" + std::strerror(errno) + "); ";
          continue;
        }
        break;
      case Out::Fifo: ASSERT_EQ(mkfifo(At("OUT").c_str(), 0600), 0); break;
      case Out::StandardOutput: name = "-"; break;
      case Out::LinkToFile:
        WriteWholeFile(At("ELSEWHERE/page.html"), "old page");
        ASSERT_EQ(chmod(At("ELSEWHERE/page.html").c_str(), 0640), 0);
        fs::create_symlink("ELSEWHERE/page.html", At("OUT"));
        break;
    }
    lstat(At("OUT").c_str(), &before);

    ProcessResult result;
    std::string read;
    if (c.Kind == Out::Fifo) {
      std::thread viewer([&] { result = View({"--html", name}); });
      read = ReadFifo(At("OUT"), std::chrono::seconds(10));
      viewer.join();
    } else {
      result = View({"--html", name});
    }
    EXPECT_EQ(result.Status, c.Status) << result.Err;
    struct stat after {};
    lstat(At("OUT").c_str(), &after);
    switch (c.Kind) {
      case Out::NullDevice:
      case Out::FullDevice:
        EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device stays a device";
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        if (c.Kind == Out::FullDevice) {
          EXPECT_EQ(result.Err, "kavro-view: cannot write OUT: No space left on device\n");
        }
        break;
      case Out::Fifo:
        EXPECT_TRUE(S_ISFIFO(after.st_mode));
        EXPECT_TRUE(IsPage(read)) << read;
        break;
      case Out::StandardOutput:
        EXPECT_TRUE(IsPage(result.Out)) << "the page alone, without the text" << result.Out;
        EXPECT_FALSE(fs::exists(At("-")));
        break;
      case Out::LinkToFile:
        EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link stays";
        EXPECT_TRUE(IsPage(ReadWholeFile(At("ELSEWHERE/page.html"))));
        EXPECT_EQ(fs::status(At("ELSEWHERE/page.html")).permissions(), static_cast<fs::perms>(0640));
        EXPECT_EQ(Entries(At("ELSEWHERE")), std::set<std::string>{"page.html"});
        break;
    }
    std::set<std::string> expected{"ELSEWHERE", "IN.ANS", "OUT"};
    if (c.Kind == Out::StandardOutput) expected.erase("OUT");
    EXPECT_EQ(Entries(Directory.Path), expected) << "nothing left behind";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// An output that would overwrite the input or the other output is refused
// before anything is written.
TEST_F(ViewOutputs, AnOutputOverTheInputOrTheOtherOutputIsRefused) {
  fs::create_symlink("IN.ANS", At("LINK.ANS"));
  fs::create_symlink("BOTH.OUT", At("LINK.OUT"));
  const struct {
    std::vector<std::string> Arguments;
    const char* Complaint;
  } cases[] = {
      {{"--html", "IN.ANS"}, "kavro-view: --html names the input file\n"},
      {{"--png", "./IN.ANS"}, "kavro-view: --png names the input file\n"},
      {{"--png", "LINK.ANS"}, "kavro-view: --png names the input file\n"},
      {{"--html", "BOTH.OUT", "--png", "BOTH.OUT"}, "kavro-view: --html and --png name the same file\n"},
      {{"--html", "BOTH.OUT", "--png", "LINK.OUT"}, "kavro-view: --html and --png name the same file\n"},
      {{"--html", "-", "--png", "-"}, "kavro-view: --html and --png name the same file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments[1]);
    const bool picture = std::find(c.Arguments.begin(), c.Arguments.end(), "--png") != c.Arguments.end();
    if (picture && !kPngBuilt) continue;  // --png is refused as such there
    const ProcessResult result = View(c.Arguments);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, c.Complaint);
    EXPECT_EQ(result.Out, "") << "nothing is written";
    EXPECT_EQ(ReadWholeFile(At("IN.ANS")), kBulletin);
    EXPECT_EQ(Entries(Directory.Path), (std::set<std::string>{"IN.ANS", "LINK.ANS", "LINK.OUT"}));
  }
  // Standard input read from the file that the output names.
  const ProcessResult piped = RunProcess(
      ProcessRun("/bin/sh", Launching({"-c", "exec \"$0\" \"$@\" - --html LINK.ANS < IN.ANS"}, "kavro-view", {}),
                 Directory.Path));
  EXPECT_EQ(piped.Status, 2);
  EXPECT_EQ(piped.Err, "kavro-view: --html names the input file\n");
  EXPECT_EQ(ReadWholeFile(At("IN.ANS")), kBulletin);
}

// A name as long as a name may be (250 bytes, and 255) is written: the
// temporary name is cut to fit beside it.
TEST_F(ViewOutputs, NamesAtTheLengthLimit) {
  for (const size_t length : {250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    const ProcessResult result = View({"--html", name});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(IsPage(ReadWholeFile(At(name))));
    EXPECT_EQ(Entries(Directory.Path), (std::set<std::string>{"IN.ANS", name}));
    fs::remove(At(name));
  }
}

// Run by a user who cannot give the new file the old one's owner, the
// viewer still writes it and says what it did not keep.
TEST_F(ViewOutputs, AttributesThatCannotBeKeptAreNamed) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  chmod(Directory.Path.c_str(), 0777);
  WriteWholeFile(At("OUT.html"), "root's page");
  ASSERT_EQ(chmod(At("OUT.html").c_str(), 0644), 0);
  ProcessRun run("/usr/bin/setpriv",
                 Launching({"--reuid=65534", "--regid=65534", "--clear-groups"}, "kavro-view", {"IN.ANS", "--html", "OUT.html"}),
                 Directory.Path);
  const ProcessResult result = RunProcess(run);
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "kavro-view: warning: OUT.html was replaced without the old file's owner and group "
                        "(Operation not permitted)\n");
  EXPECT_TRUE(IsPage(ReadWholeFile(At("OUT.html"))));
  struct stat info {};
  stat(At("OUT.html").c_str(), &info);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

}  // namespace
