// kavro-mkboard's command line as a user meets it: --help and --version,
// the refusal to write into a directory that holds something, and messages
// that say what went wrong.
#include "support/process.h"
#include "support/tool_texts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Gives the run no directory of its own, so a test that makes a board under a relative name, or
// sets a limit on the run, builds its ProcessRun itself.
ProcessResult MakeBoard(std::vector<std::string> arguments) { return RunProcess(ProcessRun("kavro-mkboard", std::move(arguments))); }

// The range "1 to 100000" is also the one in the message for a bad --areas value below, so a new
// limit has to be changed in both tests.
TEST(MakeBoardOptions, HelpAndVersionGoToStandardOutput) {
  ExpectHelpAndVersion("kavro-mkboard", "Usage: kavro-mkboard [OPTION]... DIR",
                       {"--areas N", "--files-per-area M", "1 to 100000", "--seed S", "--lower-case-names 1",
                        "--one-directory 1", "--force", "Exit status:", ManualNamed("kavro-mkboard")});
}

TEST(MakeBoardOptions, ADirectoryThatHoldsSomethingIsKeptUnlessForced) {
  TemporaryDirectory directory;
  const std::string board = directory.Path + "/board";
  ASSERT_EQ(MakeBoard({board, "--seed", "7"}).Status, 0);
  const std::string config = ReadWholeFile(board + "/BBS/CONFIG.TG");
  // A marker in a file that the generator writes itself: it must outlive a refused run and be gone
  // after a forced one.
  WriteWholeFile(board + "/BBS/EXCLUDE.KVR", "MINE\r\n");
  // Holds nothing but a dot file, so a check for emptiness that passes over hidden names would let
  // the run write here.
  const std::string hidden = directory.Path + "/hidden";
  fs::create_directory(hidden);
  WriteWholeFile(hidden + "/.profile", "kept");

  for (const std::string& target : {board, hidden}) {
    SCOPED_TRACE(target);
    const std::set<std::string> before = Entries(target);
    const ProcessResult refused = MakeBoard({target});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "kavro-mkboard: " + ProgramSidePath(target) +
                               " is not empty; give another directory, or --force to write the board's files over "
                               "what is there\n");
    // The refusal has to come before the first write. The marker read after the loop covers a file
    // that was overwritten in place.
    EXPECT_EQ(Entries(target), before);
  }
  EXPECT_EQ(ReadWholeFile(board + "/BBS/EXCLUDE.KVR"), "MINE\r\n");

  const ProcessResult forced = MakeBoard({board, "--force"});
  EXPECT_EQ(forced.Status, 0) << forced.Err;
  EXPECT_NE(ReadWholeFile(board + "/BBS/EXCLUDE.KVR"), "MINE\r\n");
  // The forced run names no seed, yet CONFIG.TG must equal the one made with seed 7. That is why
  // the replaced marker, not this file, shows that the board was written anew.
  EXPECT_EQ(ReadWholeFile(board + "/BBS/CONFIG.TG"), config);
  EXPECT_EQ(ReadWholeFile(hidden + "/.profile"), "kept");
}

TEST(MakeBoardOptions, BadCommandLinesSayWhatIsWrong) {
  TemporaryDirectory directory;
  const std::string target = directory.Path + "/board";
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;  // the first line of standard error
  };
  // The numbers lie just outside their ranges: 0 and 1000001 for 1 to 1000000, 2 for 0 to 1.
  // Values come both as a separate word and after "=", and the escape byte in an unknown option
  // must be printed as the four characters \x1B.
  const Case kCases[] = {
      {{""}, "kavro-mkboard: the directory name is empty"},
      {{target, "--files-per-area", "0"}, "kavro-mkboard: --files-per-area takes a number from 1 to 1000000, not '0'"},
      {{target, "--files-per-area=1000001"},
       "kavro-mkboard: --files-per-area takes a number from 1 to 1000000, not '1000001'"},
      {{target, "--areas=-1"}, "kavro-mkboard: --areas takes a number from 1 to 100000, not '-1'"},
      {{target, "--lower-case-names", "2"}, "kavro-mkboard: --lower-case-names takes a number from 0 to 1, not '2'"},
      {{target, "--one-directory=yes"}, "kavro-mkboard: --one-directory takes a number from 0 to 1, not 'yes'"},
      {{target, "--seed"}, "kavro-mkboard: --seed needs a number"},
      {{target, "--size\x1b[2J"}, "kavro-mkboard: unknown option '--size\\x1B[2J'"},
      {{target, "b2"}, "kavro-mkboard: more than one directory given: '" + ProgramSidePath(target) + "' and 'b2'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Message);
    const ProcessResult result = MakeBoard(c.Arguments);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    // Compares the whole of standard error, so a further line fails the test too.
    EXPECT_EQ(SplitLines(result.Err), (std::vector<std::string>{c.Message, "Try 'kavro-mkboard --help'."}));
  }
  // One look after the loop is enough, as the cases share this target: a bad command line must be
  // refused before any directory is made.
  EXPECT_FALSE(fs::exists(target));
  // After "--" a word that starts with a minus sign is the directory.
  const ProcessResult dashed = RunProcess(ProcessRun("kavro-mkboard", {"--", "-board"}, directory.Path));
  // The relative name "-board" lands in directory.Path because the run was started there.
  EXPECT_EQ(dashed.Status, 0) << dashed.Err;
  EXPECT_TRUE(fs::exists(directory.Path + "/-board/BBS/CONFIG.TG"));
}

TEST(MakeBoardOptions, AFailedWriteGivesTheSystemsReason) {
  if (RunsWindowsPrograms())
    GTEST_SKIP() << "needs a file size limit (RLIMIT_FSIZE) and the C library's POSIX error texts; the Windows "
                    "C library has neither";
  TemporaryDirectory directory;
  const std::string inTheWay = directory.Path + "/in-the-way";
  // A directory stands where the file CONFIG.TG belongs, so opening it for writing fails with
  // EISDIR, even for root. Its case needs --force, or the run would stop at the refusal of a
  // directory that is not empty.
  fs::create_directories(inTheWay + "/BBS/CONFIG.TG");
  ProcessRun tooLarge("kavro-mkboard", {directory.Path + "/small"});
  // Set before kCases copies the run. With a limit of 0 a file can still be created, but its first
  // byte fails with EFBIG, provided that SIGXFSZ, which by default ends the process, does not do
  // so first.
  tooLarge.FileSizeLimit = 0;
  struct Case {
    ProcessRun Run;
    std::string Message;
  };
  const Case kCases[] = {
      {ProcessRun("kavro-mkboard", {inTheWay, "--force"}),
       "kavro-mkboard: cannot write the board in " + inTheWay + ": cannot write " + inTheWay + "/BBS/CONFIG.TG: Is a directory"},
      {tooLarge, "kavro-mkboard: cannot write the board in " + directory.Path + "/small: cannot write " +
                     directory.Path + "/small/BBS/CONFIG.TG: File too large"},
      {ProcessRun("kavro-mkboard", {inTheWay + "/CONFIG.TG/x/board"}),
       "kavro-mkboard: cannot write the board in " + inTheWay + "/CONFIG.TG/x/board: cannot make " + inTheWay +
           "/CONFIG.TG/x/board: Not a directory"},
  };
  WriteWholeFile(inTheWay + "/CONFIG.TG/x", "a file");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Message);
    const ProcessResult result = RunProcess(c.Run);
    // Status 1 is a board that could not be written; a refused command line or target gives 2.
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, c.Message + "\n");
  }
}

TEST(MakeBoardOptions, AReadOnlyDirectoryGivesTheSystemsReason) {
  TemporaryDirectory directory;
  const std::string readOnly = directory.Path + "/read-only";
  fs::create_directory(readOnly);
  // Another user needs search permission here to reach the directory inside.
  ASSERT_EQ(chmod(directory.Path.c_str(), 0755), 0);
  // Reading and searching stay allowed, so the target can be found empty and the first thing to
  // fail is making BBS in it.
  ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
  // Permissions do not hold for root: run as nobody then.
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv to drop it";
  if (const std::string why = OtherUsersCannotRunPrograms(); !why.empty()) GTEST_SKIP() << why;
  const ProcessRun run = root ? AsNobody("kavro-mkboard", {readOnly}) : ProcessRun("kavro-mkboard", {readOnly});
  const ProcessResult result = RunProcess(run);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "kavro-mkboard: cannot write the board in " + readOnly + ": cannot make " + readOnly +
                            "/BBS: Permission denied\n");
  // The failed run must leave nothing behind.
  EXPECT_EQ(Entries(readOnly), std::set<std::string>{});
}

}  // namespace
