// Running the built programs as processes, as a sysop or a cron job would,
// and the small helpers that the process and unit tests share.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// How a finished process went.
struct ProcessResult {
  int Status = -1;      // exit status, or 128 + signal number
  std::string Out;      // standard output
  std::string Err;      // standard error
};

/// What to run and where.
struct ProcessRun {
  std::string Program;                // "kavro", "velsor", ...: a file in the build directory
  std::vector<std::string> Arguments;
  std::string WorkDirectory;          // empty: the current one
  std::vector<std::pair<std::string, std::string>> Environment;  // added to a minimal one
  long FileSizeLimit = -1;            // RLIMIT_FSIZE in bytes when >= 0 (SIGXFSZ ignored)
  long AddressSpaceLimit = -1;        // RLIMIT_AS in bytes when >= 0

  ProcessRun(std::string program, std::vector<std::string> arguments = {}, std::string workDirectory = {})
      : Program(std::move(program)), Arguments(std::move(arguments)), WorkDirectory(std::move(workDirectory)) {}
};

/// Runs the program with standard input from /dev/null and both output
/// streams captured (not a terminal), and waits for it.
ProcessResult RunProcess(const ProcessRun& run);

/// A program started in the background: standard output goes to OutPath,
/// standard error to ErrPath, standard input is /dev/null, and the signal
/// mask and dispositions are reset as a shell would leave them.
struct BackgroundProcess {
  pid_t Pid = -1;
  std::string OutPath;
  std::string ErrPath;
};
/// Starts the run; its output files are written into outputDirectory.
BackgroundProcess StartProcess(const ProcessRun& run, const std::string& outputDirectory);
/// Waits for the process and returns its end status (see EndStatus).
int WaitForEnd(pid_t pid);
/// Waits up to the timeout for the process to end and kills it when it does
/// not: its end status (see EndStatus), or -1 when it had to be killed.
int EndWithin(pid_t pid, std::chrono::milliseconds timeout);
/// The exit status of a wait status, or 128 + the signal that ended it.
int EndStatus(int waitStatus);

/// What a program wrote to a pseudo-terminal, and how it ended.
struct TerminalResult {
  int Status = -1;
  std::string Shown;  // every byte the terminal received
};
/// Runs the program with standard input, output and error on a new
/// pseudo-terminal of the given size (TERM=xterm unless the run's
/// environment sets TERM) and reads until it closes the terminal.
TerminalResult RunOnTerminal(const ProcessRun& run, int columns = 80, int rows = 25);

/// A program started on a pseudo-terminal: the test reads what it shows
/// from Master, and closes Master when done.
struct TerminalProcess {
  pid_t Pid = -1;
  int Master = -1;
};
/// Starts the run as RunOnTerminal does, without waiting for it.
TerminalProcess StartOnTerminal(const ProcessRun& run, int columns, int rows);

/// Waits up to the timeout until count events read from the inotify
/// descriptor have named a file whose name starts with prefix; false when
/// the time ran out first.
bool AwaitNamedEvent(int inotify, const std::string& prefix, std::chrono::milliseconds timeout, int count = 1);

/// Stops a program right after it creates a file in a directory. As root,
/// a fanotify watch holds each opening of a file there until the test has
/// sent the program SIGSTOP, so that the stop lands before its next step;
/// elsewhere an inotify watch sees the creation, and the stop may come
/// later. Make it before the program starts; while it watches, the test
/// itself must open no file in the directory.
class CreationStop {
 public:
  explicit CreationStop(const std::string& directory);
  ~CreationStop();
  CreationStop(const CreationStop&) = delete;
  CreationStop& operator=(const CreationStop&) = delete;
  /// Waits until a file whose name starts with prefix is made and sends pid
  /// SIGSTOP (the caller waits for the stop, or for the end of a program
  /// that ended first); then watches no more. False when the time ran out.
  bool StopAt(pid_t pid, const std::string& prefix, std::chrono::milliseconds timeout);

 private:
  void Close();
  int Fanotify = -1;
  int Inotify = -1;
};

/// Starts the run and stops it (SIGSTOP) as it makes its temporary file, a
/// file whose name starts with prefix in directory (through CreationStop),
/// and keeps it when held says that the stopped run is where the test wants
/// it (before its rename, say; held may let it go on a little, or see it
/// end); else the run is let go to its end and started again, up to 50
/// times. before is called ahead of each start (to lay the old bulletin
/// again). The stopped run, or nothing when no file appeared or no attempt
/// held.
std::optional<BackgroundProcess> StopAtItsTemporaryFile(const ProcessRun& run, const std::string& outputDirectory,
                                                        const std::string& directory, const std::string& prefix,
                                                        const std::function<bool(pid_t)>& held,
                                                        const std::function<void()>& before = {});

/// Path of a built program.
std::string BuiltProgram(const std::string& name);

/// True when the runs are of the Windows programs (KAVRO_WINDOWS_BUILD names
/// their build; they run under Wine, with absolute paths given in Wine's
/// form, Z:\tmp\...); a test that needs a pseudo-terminal or POSIX signals
/// is skipped then.
bool RunsWindowsPrograms();
/// Why a test of a resource limit (descriptors, address space) cannot hold
/// here, or empty where it can: the sanitizers, Wine and an emulator such
/// as qemu take descriptors and address space of their own.
std::string ResourceLimitsUntestable();
/// Whether the kavro-view that the runs start makes PNG pictures (built with
/// KAVRO_PNG; the Windows one has none).
inline const bool kPngBuilt = KAVRO_PNG_BUILT && !RunsWindowsPrograms();
/// True when the programs are built for another processor and run through
/// an emulator (KAVRO_EMULATOR: qemu-user in a cross build, which runs the
/// test program as well).
bool RunsEmulatedPrograms();
/// Why a built program cannot be run as another user here (an emulator
/// opens the program's file itself, as that user, and a directory on the
/// way may let only its owner through), or empty when it can.
std::string OtherUsersCannotRunPrograms();
/// The words that start a program file: the emulator's first where the file
/// is code for the build's own processor and that needs one, then the path.
/// For a test that starts a built program through another one (a shell,
/// setpriv) or by itself; ProcessRun does this already.
std::vector<std::string> ProgramCommand(const std::string& path);
/// The arguments of a host program (a shell, setpriv) that starts a built
/// program: the words given, then the program's command (ProgramCommand of
/// the built program named, or of the path) and its arguments.
std::vector<std::string> Launching(std::vector<std::string> words, const std::string& program,
                                   const std::vector<std::string>& arguments);
/// A run of the built program (or the program file) as the user nobody
/// (65534, no groups) through setpriv, for a root test of what permissions
/// refuse; see OtherUsersCannotRunPrograms.
ProcessRun AsNobody(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workDirectory = {});
/// Standard error of a program that a signal ended, less the line in which
/// the emulator reports that signal (qemu-user: "qemu: uncaught target
/// signal ..."), which the program itself never wrote.
std::string WithoutEmulatorReport(const std::string& errors);
/// Under Wine, in the Windows build's prefix: a run of the words as a
/// Windows command line (the first word the program, as Wine finds it).
ProcessRun WindowsCommand(const std::vector<std::string>& words);
/// The Windows build's program (its .exe file).
std::string WindowsProgram(const std::string& name);
/// Runs the lines as a user types them at cmd's prompt, one after the other
/// (through a batch file written into scratch), under Wine.
ProcessResult RunCommandLines(const std::vector<std::string>& lines, const std::string& scratch);
/// Under Wine: the host directory that is drive C: of the Windows build's
/// prefix, held for one test at a time while this lives (a test that puts a
/// board into C:\BBS, or needs none there, holds it).
class WineDriveC {
 public:
  WineDriveC();
  ~WineDriveC();
  WineDriveC(const WineDriveC&) = delete;
  WineDriveC& operator=(const WineDriveC&) = delete;
  std::string Path;  // empty where Wine does not say

 private:
  int Lock = -1;
};
/// A path of this host as the programs run see it (Z:\... under Wine).
std::string ProgramSidePath(const std::string& path);
/// The system's words for an error as the programs run report it: the C
/// library's text for the errno here, Wine's text for the Windows error of
/// the same meaning there.
std::string ReasonText(int error);

/// A fresh directory that is removed with everything in it at scope end.
struct TemporaryDirectory {
  std::string Path;
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

/// The whole file; a missing or unreadable file fails the test (and gives
/// ""), so a check that a file is empty cannot pass for a file not there.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
/// The names in a directory (not recursive).
std::set<std::string> Entries(const std::string& directory);
/// The lines of a text split at end (the last one also without an end).
std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n");
