// kavro-view writing its outputs over what the named paths hold: devices,
// FIFOs, standard output, links, the input itself, and names at the length
// limit.
#include "support/file_status.h"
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

// What OUT names, and what writing it may touch: devices and FIFOs named
// directly are written directly (a FIFO without a reader and a block device
// fail at once); descriptors' names write to the descriptor; a symbolic
// link, wherever it leads and whoever owns it, gives way to a regular file,
// and what it led to is never opened. No case may hang.
TEST_F(ViewOutputs, DevicesFifosDescriptorsAndLinks) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "needs POSIX devices, FIFOs and symbolic links, which the Windows programs do not follow as such";
  enum class Out {
    NullDevice, FullDevice, BlockDevice, Fifo, FifoWithoutReader, StandardOutput, DevStdout,
    LinkToFile, LinkToRootOnlyFile, LinkInStickyDirectory, LinkToBlockDevice, LinkToFifo, DanglingLink,
  };
  const struct {
    const char* What;
    Out Kind;
    int Status;
    const char* Complaint;  // the whole of standard error
  } cases[] = {
      {"a character device that takes everything", Out::NullDevice, 0, ""},
      {"a character device that is full", Out::FullDevice, 1, "kavro-view: cannot write OUT: No space left on device\n"},
      {"a block device named directly: refused", Out::BlockDevice, 1,
       "kavro-view: cannot write OUT: a block device, which is never written to\n"},
      {"a FIFO that the test reads", Out::Fifo, 0, ""},
      {"a FIFO without a reader: fails at once", Out::FifoWithoutReader, 1,
       "kavro-view: cannot write OUT: a FIFO that no program is reading (No such device or address)\n"},
      {"-, standard output", Out::StandardOutput, 0, ""},
      {"/dev/stdout, standard output redirected to a file", Out::DevStdout, 0, ""},
      {"a link to a file elsewhere", Out::LinkToFile, 0, ""},
      {"a link to a file that only root may read, in a directory only root may enter", Out::LinkToRootOnlyFile, 0, ""},
      {"another user's link in a sticky world-writable directory", Out::LinkInStickyDirectory, 0, ""},
      {"a link to a block device", Out::LinkToBlockDevice, 0, ""},
      {"a link to a FIFO without a reader", Out::LinkToFifo, 0, ""},
      {"a dangling link", Out::DanglingLink, 0, ""},
  };
  const std::string elsewhere = At("ELSEWHERE");
  const std::string target = elsewhere + "/target";
  TemporaryDirectory streams;  // where the runs' standard output and error go
  // A case the machine cannot set up is passed over; the test says so at its end.
  std::string skipped;
  const auto skip = [&](const char* what, const char* why) {
    skipped += std::string(what) + ": " + why + " (" + std::strerror(errno) + "); ";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(At("OUT"));
    fs::remove_all(At("STICKY"));
    fs::remove_all(elsewhere);
    fs::create_directory(elsewhere);
    std::string name = "OUT";
    bool made = true;
    switch (c.Kind) {
      case Out::NullDevice:
      case Out::FullDevice:
        made = mknod(At("OUT").c_str(), S_IFCHR | 0666, makedev(1, c.Kind == Out::NullDevice ? 3 : 7)) == 0;
        break;
      case Out::BlockDevice:
        // The loop driver's major number with a minor number no loop device
        // has: the node names no real disk, and it is never opened anyway.
        made = mknod(At("OUT").c_str(), S_IFBLK | 0600, makedev(7, 0xFFFFF)) == 0;
        break;
      case Out::Fifo:
      case Out::FifoWithoutReader: ASSERT_EQ(mkfifo(At("OUT").c_str(), 0600), 0); break;
      case Out::StandardOutput: name = "-"; break;
      case Out::DevStdout: name = "/dev/stdout"; break;
      case Out::LinkToFile:
      case Out::LinkToRootOnlyFile:
      case Out::LinkInStickyDirectory:
        WriteWholeFile(target, "the target's own bytes");
        ASSERT_EQ(chmod(target.c_str(), c.Kind == Out::LinkToFile ? 0640 : 0600), 0);
        if (c.Kind == Out::LinkToRootOnlyFile) {
          made = geteuid() == 0 && chmod(elsewhere.c_str(), 0700) == 0;
          if (!made) errno = EPERM;
        }
        if (c.Kind == Out::LinkInStickyDirectory) {
          fs::create_directory(At("STICKY"));
          ASSERT_EQ(chmod(At("STICKY").c_str(), 01777), 0);
          name = "STICKY/OUT";
        }
        fs::create_symlink(target, At(name));
        if (c.Kind == Out::LinkInStickyDirectory) made = lchown(At(name).c_str(), 65534, 65534) == 0;
        break;
      case Out::LinkToBlockDevice:
        made = mknod(target.c_str(), S_IFBLK | 0600, makedev(7, 0xFFFFF)) == 0;
        fs::create_symlink(target, At("OUT"));
        break;
      case Out::LinkToFifo:
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        fs::create_symlink(target, At("OUT"));
        break;
      case Out::DanglingLink: fs::create_symlink(target, At("OUT")); break;
    }
    if (!made) {
      skip(c.What, "cannot set it up here");
      continue;
    }
    const struct stat before = LinkStatus(name == "-" || name[0] == '/' ? target : At(name));
    const struct stat targetBefore = LinkStatus(target);

    const BackgroundProcess run =
        StartProcess(ProcessRun("kavro-view", {"IN.ANS", "--html", name}, Directory.Path), streams.Path);
    std::string read;
    if (c.Kind == Out::Fifo) read = ReadFifo(At("OUT"), std::chrono::seconds(10));
    const int status = EndWithin(run.Pid, std::chrono::seconds(10));
    const std::string out = ReadWholeFile(run.OutPath);
    const std::string err = ReadWholeFile(run.ErrPath);
    ASSERT_NE(status, -1) << "the run hung";
    EXPECT_EQ(status, c.Status) << err;
    EXPECT_EQ(err, c.Complaint);
    const struct stat after = LinkStatus(At(name));
    switch (c.Kind) {
      case Out::NullDevice:
      case Out::FullDevice:
      case Out::BlockDevice:
      case Out::FifoWithoutReader:
        EXPECT_EQ(after.st_mode, before.st_mode) << "it stays what it was";
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        break;
      case Out::Fifo:
        EXPECT_TRUE(S_ISFIFO(after.st_mode));
        EXPECT_TRUE(IsPage(read)) << read;
        break;
      case Out::StandardOutput:
      case Out::DevStdout:
        EXPECT_TRUE(IsPage(out)) << "the page alone, without the text: " << out;
        break;
      default:
        EXPECT_TRUE(S_ISREG(after.st_mode)) << "the link gives way to a regular file";
        EXPECT_EQ(after.st_mode & 07777, DefaultMode());
        EXPECT_EQ(after.st_uid, geteuid());
        EXPECT_TRUE(IsPage(ReadWholeFile(At(name))));
        const struct stat targetAfter = LinkStatus(target);
        EXPECT_EQ(targetAfter.st_mode, targetBefore.st_mode) << "the target is untouched";
        EXPECT_EQ(targetAfter.st_rdev, targetBefore.st_rdev);
        EXPECT_EQ(targetAfter.st_mtim.tv_nsec, targetBefore.st_mtim.tv_nsec);
        if (S_ISREG(targetBefore.st_mode)) {
          EXPECT_EQ(ReadWholeFile(target), "the target's own bytes");
        }
        EXPECT_EQ(Entries(elsewhere).size(), c.Kind == Out::DanglingLink ? 0u : 1u);
        break;
    }
    std::set<std::string> expected{"ELSEWHERE", "IN.ANS", "OUT"};
    if (name == "-" || name == "/dev/stdout") expected.erase("OUT");
    if (c.Kind == Out::LinkInStickyDirectory) {
      expected = {"ELSEWHERE", "IN.ANS", "STICKY"};
      EXPECT_EQ(Entries(At("STICKY")), std::set<std::string>{"OUT"});
    }
    EXPECT_EQ(Entries(Directory.Path), expected) << "nothing left behind";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// An output that would overwrite the input or the other output is refused
// before anything is written.
TEST_F(ViewOutputs, AnOutputOverTheInputOrTheOtherOutputIsRefused) {
  fs::create_symlink("IN.ANS", At("LINK.ANS"));
  WriteWholeFile(At("OTHER.OUT"), "another output");
  fs::create_symlink("OTHER.OUT", At("LINK.OUT"));
  const struct {
    std::vector<std::string> Arguments;
    const char* Complaint;
  } cases[] = {
      {{"--html", "IN.ANS"}, "kavro-view: --html names the input file\n"},
      {{"--png", "./IN.ANS"}, "kavro-view: --png names the input file\n"},
      {{"--png", "LINK.ANS"}, "kavro-view: --png names the input file\n"},
      {{"--html", "BOTH.OUT", "--png", "BOTH.OUT"}, "kavro-view: --html and --png name the same file\n"},
      {{"--html", "OTHER.OUT", "--png", "LINK.OUT"}, "kavro-view: --html and --png name the same file\n"},
      {{"--html", "-", "--png", "-"}, "kavro-view: --html and --png name the same file\n"},
      {{"--html", "/dev/stdout", "--png", "-"}, "kavro-view: --html and --png name the same file\n"},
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
    EXPECT_EQ(Entries(Directory.Path), (std::set<std::string>{"IN.ANS", "LINK.ANS", "LINK.OUT", "OTHER.OUT"}));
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
  if (const std::string why = OtherUsersCannotRunPrograms(); !why.empty()) GTEST_SKIP() << why;
  chmod(Directory.Path.c_str(), 0777);
  WriteWholeFile(At("OUT.html"), "root's page");
  ASSERT_EQ(chmod(At("OUT.html").c_str(), 0644), 0);
  const ProcessResult result = RunProcess(AsNobody("kavro-view", {"IN.ANS", "--html", "OUT.html"}, Directory.Path));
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
