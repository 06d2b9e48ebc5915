// kavro and velsor with unusual files where the board's files belong: the
// bulletin replaced over files, links and devices of every kind and owner,
// temporary files of killed and concurrent runs, and inputs that are not
// regular files.
#include "bbsfiles/board_writer.h"
#include "support/file_status.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kPreviousBulletin = "~SC\r\nyesterday's good bulletin\r\n";
constexpr char kAccessAcl[] = "system.posix_acl_access";

struct Account {
  uid_t Uid;
  gid_t Gid;
};

// The user administration program, or "" where there is none.
std::string UserTool(const std::string& name) {
  for (const std::string directory : {"/usr/sbin/", "/sbin/"})
    if (access((directory + name).c_str(), X_OK) == 0) return directory + name;
  return {};
}

// A system user (with its own group) made for the test, as root, and
// removed with its group at scope end. Its name, ROLE-PID, is this test
// process's own, so that runs at once (other builds' tests) neither share
// nor remove each other's; Made is empty where it cannot be made (not root,
// no useradd). useradd and userdel are tried again while another one holds
// the user files.
class TestUser {
 public:
  explicit TestUser(const std::string& role) : Name(role + "-" + std::to_string(getpid())) {
    const std::string useradd = UserTool("useradd");
    if (geteuid() != 0 || useradd.empty()) return;
    for (int attempt = 0; attempt < 20 && !Made; ++attempt) {
      RunProcess(ProcessRun(useradd, {"--system", "--user-group", "--no-create-home", "--shell", "/usr/sbin/nologin", Name}));
      if (const passwd* user = getpwnam(Name.c_str())) Made = Account{user->pw_uid, user->pw_gid};
      else std::this_thread::sleep_for(50ms);
    }
  }
  ~TestUser() {
    const std::string userdel = UserTool("userdel");
    for (int attempt = 0; Made && !userdel.empty() && attempt < 20 && getpwnam(Name.c_str()) != nullptr; ++attempt) {
      if (RunProcess(ProcessRun(userdel, {Name})).Status != 0) std::this_thread::sleep_for(50ms);
    }
  }
  TestUser(const TestUser&) = delete;
  TestUser& operator=(const TestUser&) = delete;

  const std::string Name;
  std::optional<Account> Made;
};

// The stored form of an access ACL: the owner and one more user may read
// and write, the group and others nothing.
std::string AclForOneMoreUser(uid_t other) {
  const auto entry = [](uint16_t tag, uint16_t permissions, uint32_t id) {
    std::string bytes(8, '\0');
    bytes[0] = static_cast<char>(tag);
    bytes[2] = static_cast<char>(permissions);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(id >> (8 * i));
    return bytes;
  };
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  return std::string("\x02\0\0\0", 4) + entry(0x01, 6, kNoId) + entry(0x02, 6, other) + entry(0x04, 0, kNoId) +
         entry(0x10, 6, kNoId) + entry(0x20, 0, kNoId);
}

std::string AccessAclOf(const std::string& path) {
  char bytes[1024];
  const ssize_t n = lgetxattr(path.c_str(), kAccessAcl, bytes, sizeof bytes);
  return n > 0 ? std::string(bytes, static_cast<size_t>(n)) : std::string();
}

class KavroFiles : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  void SetUp() override { WriteBoard(SmallBoard(), Directory.Path); }
  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }
  ProcessResult Run(const std::string& program = "kavro") {
    return RunProcess(ProcessRun(program, {"TOPDL", "/A"}, Directory.Path));
  }

  // Runs kavro as the user nobody (by root) over root's old bulletin,
  // with these modes for the text directory and the bulletin.
  ProcessResult RunAsNobody(mode_t textMode, mode_t bulletinMode) {
    chmod(Directory.Path.c_str(), 0755);
    chmod(At("TEXT").c_str(), textMode);
    WriteWholeFile(At("TEXT/TOPDL.ANS"), kPreviousBulletin);
    chmod(At("TEXT/TOPDL.ANS").c_str(), bulletinMode);
    return RunProcess(AsNobody("kavro", {"TOPDL", "/A"}, Directory.Path));
  }

  // Starts kavro and stops it once its temporary file is there and locked,
  // holding the file; nullopt when every attempt stopped it too late.
  std::optional<pid_t> StoppedWhileWriting() {
    const std::optional<BackgroundProcess> run =
        StopAtItsTemporaryFile(ProcessRun("kavro", {"TOPDL", "/A"}, Directory.Path), Directory.Path, At("TEXT"),
                               ".TOPDL.ANS.kavro-", [this](pid_t pid) { return HoldsItsTemporaryFile(pid); });
    return run ? std::optional<pid_t>(run->Pid) : std::nullopt;
  }

  // Stopped as it made the file, a Linux program may not hold its lock yet:
  // it goes on a little at a time until it does (a Windows program holds
  // its file from the moment it makes it). False when it never did.
  bool HoldsItsTemporaryFile(pid_t pid) const {
    for (int step = 0; step < 1000; ++step) {
      const std::set<std::string> made = Temporaries();
      if (made.size() != 1) return false;
      if (RunsWindowsPrograms() || HoldsLock(pid, *made.begin())) return true;
      kill(pid, SIGCONT);
      std::this_thread::sleep_for(20us);
      kill(pid, SIGSTOP);
      int status = 0;
      waitpid(pid, &status, WUNTRACED);
      if (!WIFSTOPPED(status)) return false;  // it ended
    }
    return false;
  }

  // Whether the process holds a lock on the file in TEXT (from /proc/locks,
  // which a look does not disturb).
  bool HoldsLock(pid_t pid, const std::string& name) const {
    struct stat info {};
    if (stat(At("TEXT/" + name).c_str(), &info) != 0) return false;
    char inode[64];
    std::snprintf(inode, sizeof inode, ":%lu ", static_cast<unsigned long>(info.st_ino));
    const std::string owner = " " + std::to_string(pid) + " ";
    for (const std::string& line : SplitLines(ReadWholeFile("/proc/locks")))
      if (line.find(owner) != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
  }

  std::set<std::string> Temporaries() const {
    std::set<std::string> found;
    for (const std::string& name : Entries(At("TEXT")))
      if (name.rfind(".TOPDL.ANS.kavro-", 0) == 0) found.insert(name);
    return found;
  }
};

// The bulletin replaced over what the TEXT directory holds, as root: an old
// regular file hands on its owner, group, ACL and its mode without setuid and
// execute bits; a symbolic link gives way to a regular file of the default
// mode, and what it led to stays untouched.
TEST_F(KavroFiles, BulletinReplacedOverFilesAndLinksAsRoot) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "needs POSIX owners, modes, ACLs and symbolic links, which Windows files have not";
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the run must be able to keep owners";
  const TestUser bbsUser("kavro-bbs");
  const TestUser guestUser("kavro-guest");
  if (!bbsUser.Made || !guestUser.Made) GTEST_SKIP() << "cannot make the users " << bbsUser.Name << " and " << guestUser.Name << " (useradd)";
  const std::optional<Account>& bbs = bbsUser.Made;
  const std::optional<Account>& guest = guestUser.Made;
  const std::string bulletin = At("TEXT/TOPDL.ANS");
  const std::string elsewhere = At("ELSEWHERE");
  fs::create_directory(elsewhere);

  enum class Old { Regular, LinkToSetuidFile, LinkToDevice, DanglingLink };
  const struct {
    const char* What;
    Old Kind;
    uid_t Uid;
    gid_t Gid;
    mode_t Mode;
    bool Acl;
    mode_t NewMode;  // for a regular old file
  } cases[] = {
      {"root:bbs 0640", Old::Regular, 0, bbs->Gid, 0640, false, 0640},
      {"bbs:bbs 0600 with an ACL entry for another user", Old::Regular, bbs->Uid, bbs->Gid, 0600, true, 0660},
      {"root:bbs 6755: setuid, setgid and execute bits dropped", Old::Regular, 0, bbs->Gid, 06755, false, 0644},
      {"a link to a setuid file", Old::LinkToSetuidFile, 0, 0, 0, false, 0},
      {"a link to a character device", Old::LinkToDevice, 0, 0, 0, false, 0},
      {"a dangling link", Old::DanglingLink, 0, 0, 0, false, 0},
  };
  // A case the machine cannot set up is passed over; the test says so at its end.
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove(bulletin);
    for (const std::string& name : Entries(elsewhere)) fs::remove(elsewhere + "/" + name);
    const std::string target = elsewhere + "/target";
    std::string acl;
    switch (c.Kind) {
      case Old::Regular:
        WriteWholeFile(bulletin, kPreviousBulletin);
        ASSERT_EQ(chown(bulletin.c_str(), c.Uid, c.Gid), 0);
        ASSERT_EQ(chmod(bulletin.c_str(), c.Mode), 0);
        if (c.Acl) {
          acl = AclForOneMoreUser(guest->Uid);
          if (lsetxattr(bulletin.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0) {
            skipped += std::string(c.What) + ": the file system takes no ACL (" + std::strerror(errno) + "); ";
            continue;
          }
        }
        break;
      case Old::LinkToSetuidFile:
        WriteWholeFile(target, "a program");
        ASSERT_EQ(chmod(target.c_str(), 04755), 0);
        fs::create_symlink(target, bulletin);
        break;
      case Old::LinkToDevice:
        if (mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
          skipped += std::string(c.What) + ": cannot make a device here (" + std::strerror(errno) + "); ";
          continue;
        }
        fs::create_symlink(target, bulletin);
        break;
      case Old::DanglingLink:
        fs::create_symlink(target, bulletin);
        break;
    }
    const struct stat before = LinkStatus(target);

    const ProcessResult result = Run();
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const struct stat after = LinkStatus(bulletin);
    ASSERT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(ReadWholeFile(bulletin).rfind("~SC\r\n", 0), 0u);
    if (c.Kind == Old::Regular) {
      EXPECT_EQ(after.st_uid, c.Uid);
      EXPECT_EQ(after.st_gid, c.Gid);
      EXPECT_EQ(after.st_mode & 07777, c.NewMode);
      EXPECT_EQ(AccessAclOf(bulletin), acl);
    } else {
      EXPECT_EQ(after.st_uid, 0u);
      EXPECT_EQ(after.st_gid, getegid());
      EXPECT_EQ(after.st_mode & 07777, DefaultMode());
      EXPECT_EQ(AccessAclOf(bulletin), "");
      const struct stat now = LinkStatus(target);
      EXPECT_EQ(now.st_mode, before.st_mode) << "the link's target is untouched";
      EXPECT_EQ(now.st_rdev, before.st_rdev);
      if (c.Kind == Old::LinkToSetuidFile) {
        EXPECT_EQ(ReadWholeFile(target), "a program");
      }
      if (c.Kind == Old::DanglingLink) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
      }
    }
    EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"}) << "nothing left behind";
    EXPECT_EQ(Entries(elsewhere).size(), c.Kind == Old::DanglingLink || c.Kind == Old::Regular ? 0u : 1u);
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A run by a user who cannot give the new bulletin the old one's owner
// still replaces it, and says on standard error what it did not keep.
TEST_F(KavroFiles, AttributesThatCannotBeKeptAreNamed) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  if (const std::string why = OtherUsersCannotRunPrograms(); !why.empty()) GTEST_SKIP() << why;
  const ProcessResult result = RunAsNobody(0777, 0644);
  EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(result.Err,
            "kavro: warning: TEXT/TOPDL.ANS was replaced without the old file's owner and group (Operation not "
            "permitted)\n");
  const struct stat after = LinkStatus(At("TEXT/TOPDL.ANS"));
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
}

// A bulletin that the run may write in a directory where it may make no
// file: the temporary file is what failed, and the line says so.
TEST_F(KavroFiles, ADirectoryThatTakesNoNewFileIsNamedAsTheCause) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "needs POSIX modes, which Wine's root run does not obey";
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  if (const std::string why = OtherUsersCannotRunPrograms(); !why.empty()) GTEST_SKIP() << why;
  const ProcessResult result = RunAsNobody(0755, 0666);
  EXPECT_EQ(result.Status, 5) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("Runtime error 005 at 0001:0080."), std::string::npos) << result.Out;
  EXPECT_EQ(result.Err,
            "kavro: cannot create \"TEXT\\TOPDL.ANS\" (TEXT/TOPDL.ANS): the temporary file beside it could not be made "
            "(Permission denied); the program needs write permission on its directory\n");
  EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), kPreviousBulletin);
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
}

// A run killed outright leaves its temporary file; the next run removes it,
// and leaves alone what only looks like one (a sysop's copy, another
// program's temporary file of the same shape). A run that is still writing
// keeps its own, and both runs finish.
TEST_F(KavroFiles, TemporaryFilesOfKilledRunsGoAndThoseOfLiveRunsStay) {
  const std::optional<pid_t> killed = StoppedWhileWriting();
  ASSERT_TRUE(killed) << "no attempt stopped kavro while it wrote";
  kill(*killed, SIGKILL);
  EXPECT_EQ(WaitForEnd(*killed), 128 + SIGKILL);
  ASSERT_EQ(Temporaries().size(), 1u) << "the killed run's file is there";
  const std::set<std::string> others = {".TOPDL.ANS.backup", ".TOPDL.ANS.7ZJaZW"};
  for (const std::string& name : others) WriteWholeFile(At("TEXT/" + name), kPreviousBulletin);
  ProcessResult next = Run();
  EXPECT_EQ(next.Status, 0) << next.Out << next.Err;
  EXPECT_EQ(Entries(At("TEXT")), (std::set<std::string>{"TOPDL.ANS", ".TOPDL.ANS.backup", ".TOPDL.ANS.7ZJaZW"}));
  for (const std::string& name : others) {
    EXPECT_EQ(ReadWholeFile(At("TEXT/" + name)), kPreviousBulletin);
    fs::remove(At("TEXT/" + name));
  }

  const std::optional<pid_t> live = StoppedWhileWriting();
  ASSERT_TRUE(live) << "no attempt stopped kavro while it wrote";
  const std::set<std::string> held = Temporaries();
  next = Run("velsor");
  EXPECT_EQ(next.Status, 0) << next.Out << next.Err;
  EXPECT_EQ(Temporaries(), held) << "the live run's file stays";
  kill(*live, SIGCONT);
  EXPECT_EQ(WaitForEnd(*live), 0);
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
}

// Runs two at a time, with a third killed at some moment, never fail
// because of each other and leave nothing behind once a last run is done.
TEST_F(KavroFiles, ConcurrentAndKilledRunsLeaveNoStrayFile) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<BackgroundProcess> runs;
    for (const char* program : {"kavro", "velsor", "kavro"})
      runs.push_back(StartProcess(ProcessRun(program, {"TOPDL", "/A"}, Directory.Path), Directory.Path));
    std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
    kill(runs[2].Pid, SIGKILL);
    WaitForEnd(runs[2].Pid);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(WaitForEnd(runs[i].Pid), 0) << ReadWholeFile(runs[i].ErrPath);
  }
  const ProcessResult last = Run();
  EXPECT_EQ(last.Status, 0) << last.Out << last.Err;
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
}

// A FIFO (or a device) where an input belongs ends the run at once with
// access denied and says why; EXCLUDE.KVR then counts as absent.
TEST_F(KavroFiles, InputsThatAreNotRegularFiles) {
  const struct {
    const char* Path;
    bool Fifo;    // else a link to /dev/zero
    int Status;
  } cases[] = {
      {"CONFIG.TG", true, 5},      {"DATA/FAREAS.DAT", true, 5}, {"AREAS/GENERAL.FA", true, 5},
      {"AREAS/DOORS.FAD", true, 5}, {"EXCLUDE.KVR", true, 0},     {"CONFIG.TG", false, 5},
      {"EXCLUDE.KVR", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Path) + (c.Fifo ? " as a FIFO" : " as a device"));
    WriteBoard(SmallBoard(), Directory.Path);
    WriteWholeFile(At("TEXT/TOPDL.ANS"), kPreviousBulletin);
    const std::string path = At(c.Path);
    fs::remove(path);
    if (c.Fifo) {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
      fs::create_symlink("/dev/zero", path);
    }
    const BackgroundProcess run = StartProcess(ProcessRun("kavro", {"TOPDL", "/A"}, Directory.Path), Directory.Path);
    EXPECT_EQ(EndWithin(run.Pid, 10s), c.Status) << "-1: the run hung";
    const std::string out = ReadWholeFile(run.OutPath);
    const std::string err = ReadWholeFile(run.ErrPath);
    if (c.Status == 5) {
      EXPECT_NE(out.find("Runtime error 005"), std::string::npos) << out;
      EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
      EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), kPreviousBulletin);
    } else {
      EXPECT_NE(ReadWholeFile(At("TEXT/TOPDL.ANS")), kPreviousBulletin) << "a new bulletin, as without the list";
      EXPECT_EQ(err, "kavro: warning: \"EXCLUDE.KVR\" is not a regular file: read as if it were absent\n");
    }
    EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
    fs::remove(path);
  }
}

// No space left, where even the temporary file cannot be made, is a disk
// write error as any other full disk.
TEST_F(KavroFiles, NoRoomForTheTemporaryFileIsAWriteError) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const std::string text = At("TEXT");
  // Room for the directory and two files only.
  if (RunProcess(ProcessRun("/bin/mount", {"-t", "tmpfs", "-o", "size=64k,nr_inodes=3", "tmpfs", text})).Status != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  WriteWholeFile(text + "/TOPDL.ANS", kPreviousBulletin);
  WriteWholeFile(text + "/FILLER", "x");
  const ProcessResult result = Run();
  const std::string bulletin = ReadWholeFile(text + "/TOPDL.ANS");
  const std::set<std::string> left = Entries(text);
  RunProcess(ProcessRun("/bin/umount", {text}));
  EXPECT_EQ(result.Status, 101) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("Runtime error 101"), std::string::npos) << result.Out;
  EXPECT_EQ(bulletin, kPreviousBulletin);
  EXPECT_EQ(left, (std::set<std::string>{"FILLER", "TOPDL.ANS"}));
}

}  // namespace
