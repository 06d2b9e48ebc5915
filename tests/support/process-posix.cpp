/*
 * Starts programs as child processes and returns their status and output, taken through pipes,
 * files or a pseudo-terminal. Words and Environment prepare the command before the fork, choosing
 * between a direct start, an emulator and Wine; in the child, ExecRun resets signals, sets limits
 * and replaces the process image. CreationStop and StopAtItsTemporaryFile freeze a program as it
 * creates a file, so that a test can look at that moment. StartProcess and StartOnTerminal hand
 * back a live child, which the caller has to reap.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#ifndef KAVRO_BUILD_DIR
#define KAVRO_BUILD_DIR "."
#endif
#ifndef KAVRO_EMULATOR
// An empty text yields no emulator words, so programs are started directly.
#define KAVRO_EMULATOR ""
#endif

namespace {

// The Windows build whose programs the runs start under Wine in place of
// this build's own: the directory in KAVRO_WINDOWS_BUILD, or empty. Its
// programs get their absolute paths (arguments and environment values that
// start with "/") in Wine's form, Z:\tmp\... .
std::string WindowsBuild() {
  // A variable set to nothing counts as unset, since RunsWindowsPrograms only asks whether this
  // text is empty.
  const char* directory = std::getenv("KAVRO_WINDOWS_BUILD");
  return directory == nullptr ? std::string() : std::string(directory);
}

// The words that start the programs of a build for another processor: the
// emulator (qemu-user and its library root) that runs the test program too,
// from KAVRO_EMULATOR, its words separated by blanks; none in a native build.
const std::vector<std::string>& EmulatorWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> split;
    const std::string text = KAVRO_EMULATOR;
    for (size_t at = 0; at < text.size();) {
      // The min turns "no further blank" into the end of the text, so the last word is taken as
      // well.
      const size_t end = std::min(text.find(' ', at), text.size());
      // An empty piece between two neighbouring blanks is dropped, so it never becomes an empty
      // argument.
      if (end > at) split.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return split;
  }();
  return words;
}

// The bytes of an ELF header that name the machine its code is for: the
// class and byte order (offsets 4 and 5) and the machine (18 and 19).
constexpr size_t kElfMachineEnd = 20;
// Gives four bytes to compare, or an empty string for a file that cannot be opened, is shorter
// than 20 bytes or is not ELF, such as a script.
std::string ElfMachine(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  char header[kElfMachineEnd];
  const size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x7f escape.
  if (got != sizeof header || std::memcmp(header, "\x7f" "ELF", 4) != 0) return {};
  return std::string(header + 4, 2) + std::string(header + 18, 2);
}

// Whether a program is code for the test program's own machine, which the
// host runs only through the emulator (qemu-user emulates the test
// program's own /proc/self/exe as its file).
bool NeedsEmulator(const std::string& path) {
  if (EmulatorWords().empty()) return false;
  static const std::string own = ElfMachine("/proc/self/exe");
  // Without the test for empty, an unreadable header of the test program would equal the empty
  // result of a script, and the script would be sent to the emulator.
  return !own.empty() && ElfMachine(path) == own;
}

std::string ProgramPath(const ProcessRun& run) {
  return run.Program.find('/') == std::string::npos ? BuiltProgram(run.Program) : run.Program;
}

// In the child: everything but the standard streams, then exec. Only calls
// that are safe after fork in a threaded test process.
[[noreturn]] void ExecRun(const ProcessRun& run, std::vector<std::string> words, std::vector<std::string> environment) {
  // Status 126 marks a work directory that could not be entered, and 127 below an exec that
  // failed, so both look like a shell's own codes.
  if (!run.WorkDirectory.empty() && chdir(run.WorkDirectory.c_str()) != 0) _exit(126);
  // The test process may have blocked or ignored signals; the program starts
  // as from a shell.
  sigset_t none;
  // Blocked signals and ignored signals both survive exec, so each has to be undone here.
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
  // This must follow the loop above, which would set SIGXFSZ back to its default. With the signal
  // ignored, a write beyond the limit fails with an error instead of killing the program.
  if (run.FileSizeLimit >= 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(run.FileSizeLimit), static_cast<rlim_t>(run.FileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (run.AddressSpaceLimit >= 0) {
    rlimit limit{static_cast<rlim_t>(run.AddressSpaceLimit), static_cast<rlim_t>(run.AddressSpaceLimit)};
    setrlimit(RLIMIT_AS, &limit);
  }
  // These arrays only point into the strings of words and environment, which therefore must stay
  // unchanged until execve. Both arrays end with a null pointer, as execve requires.
  std::vector<char*> argv, envp;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // execve does not search PATH, so the first word has to be a path already.
  execve(words[0].c_str(), argv.data(), envp.data());
  // _exit skips the exit handlers and the buffered output that the child copied from the test
  // process.
  _exit(127);
}

// In the child: standard input from /dev/null, standard output and error
// onto the descriptors given, then ExecRun.
[[noreturn]] void ExecRedirected(const ProcessRun& run, std::vector<std::string> words, std::vector<std::string> environment,
                                 int output, int errors) {
  dup2(open("/dev/null", O_RDONLY), 0);
  dup2(output, 1);
  dup2(errors, 2);
  ExecRun(run, std::move(words), std::move(environment));
}

// An absolute path (not a switch such as "/A"): one more "/" after the first.
bool IsAbsolutePath(const std::string& word) { return word.size() > 1 && word[0] == '/' && word.find('/', 1) != std::string::npos; }

// A program named bare is the Windows build's when there is one; a path
// names this host's program.
bool UnderWine(const ProcessRun& run) { return RunsWindowsPrograms() && run.Program.find('/') == std::string::npos; }

// Under Wine only absolute paths among the arguments are rewritten: "/tmp/b" becomes "Z:\tmp\b",
// while the switch "/A" stays as it is.
std::vector<std::string> Words(const ProcessRun& run) {
  const std::string windows = WindowsBuild();
  if (!UnderWine(run)) {
    std::vector<std::string> words = ProgramCommand(ProgramPath(run));
    words.insert(words.end(), run.Arguments.begin(), run.Arguments.end());
    return words;
  }
  std::vector<std::string> words{windows + "/wine-run", windows + "/" + run.Program + ".exe"};
  for (const std::string& argument : run.Arguments)
    words.push_back(IsAbsolutePath(argument) ? ProgramSidePath(argument) : argument);
  return words;
}

// The environment is built from nothing rather than inherited, so a variable of the test process
// reaches the program only through run.Environment.
std::vector<std::string> Environment(const ProcessRun& run, const char* term = nullptr) {
  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  bool termGiven = false;
  for (const auto& [name, value] : run.Environment) {
    environment.push_back(name + "=" + (UnderWine(run) && IsAbsolutePath(value) ? ProgramSidePath(value) : value));
    termGiven = termGiven || name == "TERM";
  }
  // The caller's default applies only when the run names no TERM of its own, which avoids two
  // entries for one name.
  if (term != nullptr && !termGiven) environment.push_back(std::string("TERM=") + term);
  return environment;
}

}  // namespace

std::string BuiltProgram(const std::string& name) { return std::string(KAVRO_BUILD_DIR) + "/" + name; }

bool RunsWindowsPrograms() { return !WindowsBuild().empty(); }

bool RunsEmulatedPrograms() { return !EmulatorWords().empty(); }

// An empty answer means there is no obstacle. Otherwise the walk goes from the build directory up
// towards the root and names the first directory that lacks the search permission for others.
std::string OtherUsersCannotRunPrograms() {
  if (!RunsEmulatedPrograms()) return {};
  for (std::filesystem::path directory = std::filesystem::path(BuiltProgram("kavro")).parent_path();
       !directory.empty() && directory != directory.root_path(); directory = directory.parent_path()) {
    struct stat status {};
    if (stat(directory.c_str(), &status) == 0 && (status.st_mode & S_IXOTH) == 0)
      return "the emulator, run as another user, cannot reach the program through " + directory.string();
  }
  return {};
}

std::vector<std::string> ProgramCommand(const std::string& path) {
  std::vector<std::string> words;
  if (NeedsEmulator(path)) words = EmulatorWords();
  words.push_back(path);
  return words;
}

// Drops the lines that qemu adds when a program dies of a signal, so that tests can compare the
// program's own error text. Kept lines are joined again with a newline after each.
std::string WithoutEmulatorReport(const std::string& errors) {
  static const std::string report = "qemu: uncaught target signal ";
  if (!RunsEmulatedPrograms()) return errors;
  std::string kept;
  for (const std::string& line : SplitLines(errors))
    if (line.rfind(report, 0) != 0) kept += line + "\n";
  return kept;
}

// The words given come first, then the emulator if the program needs one, then the program and its
// arguments. A launcher such as setpriv thus starts the emulator, not the reverse.
std::vector<std::string> Launching(std::vector<std::string> words, const std::string& program,
                                   const std::vector<std::string>& arguments) {
  for (std::string& word : ProgramCommand(program.find('/') == std::string::npos ? BuiltProgram(program) : program))
    words.push_back(std::move(word));
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

ProcessRun AsNobody(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workDirectory) {
  return ProcessRun("/usr/bin/setpriv", Launching({"--reuid=65534", "--regid=65534", "--clear-groups"}, program, arguments),
                    workDirectory);
}

std::string ResourceLimitsUntestable() {
  if (KAVRO_SANITIZED) return "the sanitizers reserve address space and descriptors of their own";
  if (RunsEmulatedPrograms()) return "an emulator (qemu) takes address space and descriptors of its own";
  if (RunsWindowsPrograms()) return "Wine takes address space and descriptors of its own";
  return {};
}

// Under Wine some errors have other words; a number not listed leaves the switch and gets the
// system's text.
std::string ReasonText(int error) {
  if (RunsWindowsPrograms()) {
    switch (error) {
      case ENOENT: return "File not found";
      case ENOTDIR: return "Path not found";
      case EISDIR:
      case EACCES: return "Access denied";
      case ENAMETOOLONG: return "File name is too long";
    }
  }
  return std::strerror(error);
}

// The program is named by a path, so Words takes it for a host program and leaves the arguments
// alone. Callers convert paths themselves, as RunCommandLines does with ProgramSidePath.
ProcessRun WindowsCommand(const std::vector<std::string>& words) {
  return ProcessRun(WindowsBuild() + "/wine-run", words);
}

std::string WindowsProgram(const std::string& name) { return WindowsBuild() + "/" + name + ".exe"; }

ProcessResult RunCommandLines(const std::vector<std::string>& lines, const std::string& scratch) {
  const std::string batch = scratch + "/typed.cmd";
  std::string text = "@echo off\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  WriteWholeFile(batch, text);
  return RunProcess(WindowsCommand({"cmd", "/c", ProgramSidePath(batch)}));
}

WineDriveC::WineDriveC() {
  const ProcessResult drive = RunProcess(WindowsCommand({"winepath", "-u", "C:\\"}));
  if (drive.Status != 0) return;
  // Trailing slashes and the newline are cut off: "/w/drive_c/" and a newline become "/w/drive_c".
  Path = drive.Out.substr(0, drive.Out.find_last_not_of("/\n") + 1);
  // The lock file lies beside the drive directory, not in it, so it does not show up on C:. The
  // exclusive lock makes test processes that share the drive take turns, and a wait broken by a
  // signal is resumed.
  Lock = open((Path + "/../.kavro-tests-drive-c").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  while (Lock >= 0 && flock(Lock, LOCK_EX) != 0 && errno == EINTR) {
  }
}

WineDriveC::~WineDriveC() {
  // Closing the descriptor gives up the lock.
  if (Lock >= 0) close(Lock);
}

std::string ProgramSidePath(const std::string& path) {
  if (!RunsWindowsPrograms() || path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

// An exit code is passed on, and death by a signal becomes 128 plus its number, as in a shell:
// SIGKILL, 9, gives 137.
int EndStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

int WaitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return EndStatus(status);
}

// Asks every 10 ms without blocking. At the deadline the child is killed and still waited for, so
// no zombie stays behind; -1 cannot be confused with a result of EndStatus.
int EndWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return EndStatus(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

namespace {

ProcessResult RunOnce(const ProcessRun& run) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  // The command is worked out before the fork, which leaves less to do in the child.
  std::vector<std::string> words = Words(run);
  std::vector<std::string> environment = Environment(run);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    close(out[0]);
    close(err[0]);
    ExecRedirected(run, std::move(words), std::move(environment), out[1], err[1]);
  }
  // The parent must drop its copies of the writing ends, or the pipes would never report their end
  // and the loop below would not finish.
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    // A poll broken by a signal is simply repeated.
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll passes over a negative descriptor and reports no events for it, so a finished pipe
      // can stay in the array as -1.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.Out : result.Err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  // The wait comes after both pipes are drained: a child blocked on a full pipe would never end if
  // it were waited for first.
  result.Status = WaitForEnd(child);
  return result;
}

// Now and then, under load, Wine itself fails to start a program (its
// server starting or ending as the run begins): the run ends with status 1
// and not a word from the program, which always says something.
bool WineDidNotStart(const ProcessRun& run, const ProcessResult& result) {
  // Status 1 alone is not enough: standard output must be empty, and standard error empty or
  // starting with "wine".
  return UnderWine(run) && result.Status == 1 && result.Out.empty() &&
         (result.Err.empty() || result.Err.rfind("wine", 0) == 0);
}

}  // namespace

ProcessResult RunProcess(const ProcessRun& run) {
  ProcessResult result = RunOnce(run);
  // At most three runs in all; the last result stands even if it still looks like a failed start.
  for (int again = 0; again < 2 && WineDidNotStart(run, result); ++again) result = RunOnce(run);
  return result;
}

// Output goes to files, so the child cannot block on a full pipe while nobody reads. A second
// start with the same outputDirectory overwrites the files of the first.
BackgroundProcess StartProcess(const ProcessRun& run, const std::string& outputDirectory) {
  BackgroundProcess process;
  process.OutPath = outputDirectory + "/program.out";
  process.ErrPath = outputDirectory + "/program.err";
  std::vector<std::string> words = Words(run);
  std::vector<std::string> environment = Environment(run);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    // The child opens these files itself, so they may not exist yet when StartProcess returns.
    const int output = open(process.OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open(process.ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ExecRedirected(run, std::move(words), std::move(environment), output, errors);
  }
  process.Pid = child;
  return process;
}

TerminalProcess StartOnTerminal(const ProcessRun& run, int columns, int rows) {
  std::vector<std::string> words = Words(run);
  std::vector<std::string> environment = Environment(run, "xterm");
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  TerminalProcess process;
  // forkpty makes the new terminal the child's standard input, output and error, so the child goes
  // straight to ExecRun without ExecRedirected.
  process.Pid = forkpty(&process.Master, nullptr, nullptr, &size);
  if (process.Pid < 0) throw std::runtime_error("forkpty");
  if (process.Pid == 0) ExecRun(run, std::move(words), std::move(environment));
  return process;
}

TerminalResult RunOnTerminal(const ProcessRun& run, int columns, int rows) {
  TerminalResult result;
  const auto [child, master] = StartOnTerminal(run, columns, rows);
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    // Twenty seconds without output end the reading, even if the program is still running.
    if (poll(&ready, 1, 20000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO: the program has ended and closed its side
    result.Shown.append(buffer, static_cast<size_t>(n));
  }
  // Closing the master hangs up the terminal. A program that merely fell silent then gets SIGHUP,
  // and unless it handles that, the wait below returns 128 + 1 = 129.
  close(master);
  result.Status = WaitForEnd(child);
  return result;
}

// Returns true at the count-th event whose name starts with prefix, so a count of 2 passes over
// the first match.
bool AwaitNamedEvent(int inotify, const std::string& prefix, std::chrono::milliseconds timeout, int count) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    // The time left is worked out anew on each round, so events for other names cannot prolong the
    // wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{inotify, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(inotify, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0 && --count == 0) return true;
      // Records differ in length: a fixed header is followed by len bytes of padded name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Prefers fanotify, whose permission events hold an opening until it is answered. Where the
// process may not use that, inotify takes over, which reports a creation only afterwards, so the
// program may have run on a little. The object has to exist before the program starts, or the
// creation could be missed.
CreationStop::CreationStop(const std::string& directory) {
  Fanotify = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  if (Fanotify >= 0 &&
      fanotify_mark(Fanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, directory.c_str()) != 0) {
    close(Fanotify);
    Fanotify = -1;
  }
  if (Fanotify >= 0) return;
  Inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (Inotify < 0 || inotify_add_watch(Inotify, directory.c_str(), IN_CREATE) < 0)
    throw std::runtime_error("inotify on " + directory);
}

CreationStop::~CreationStop() { Close(); }

// Closing the fanotify group lets every opening still held go on.
void CreationStop::Close() {
  if (Fanotify >= 0) close(Fanotify);
  if (Inotify >= 0) close(Inotify);
  // The -1 makes a second call harmless, as when the destructor follows StopAt.
  Fanotify = Inotify = -1;
}

// Serves for one wait only, since both descriptors are closed at the end. True means that the name
// was seen and SIGSTOP sent, not that the process has already stopped; the caller checks that with
// waitpid.
bool CreationStop::StopAt(pid_t pid, const std::string& prefix, std::chrono::milliseconds timeout) {
  bool seen = false;
  if (Inotify >= 0) {
    seen = AwaitNamedEvent(Inotify, prefix, timeout);
    if (seen) kill(pid, SIGSTOP);
  } else {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    alignas(fanotify_event_metadata) char buffer[4096];
    while (!seen) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd ready{Fanotify, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      const ssize_t n = read(Fanotify, buffer, sizeof buffer);
      if (n <= 0) continue;
      // Every event is answered, the wanted one once the stop is sent: the
      // opening then returns into the stop.
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t unread = n; FAN_EVENT_OK(event, unread); event = FAN_EVENT_NEXT(event, unread)) {
        // An event without a descriptor, such as a queue overflow, names no file and awaits no
        // answer.
        if (event->fd < 0) continue;
        char link[64];
        // The event carries an open descriptor instead of a name, so the name is read from the
        // link under /proc/self/fd.
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", event->fd);
        std::error_code ignored;
        const std::string name = std::filesystem::read_symlink(link, ignored).filename().string();
        if (!seen && name.rfind(prefix, 0) == 0) {
          seen = true;
          kill(pid, SIGSTOP);
        }
        // Openings of other files are allowed too; left unanswered, they would hang whichever
        // process made them.
        const fanotify_response allow{event->fd, FAN_ALLOW};
        if (write(Fanotify, &allow, sizeof allow) < 0) {
          // The group is closed below, which lets the opening go on as well.
        }
        // The kernel opened this descriptor in the test process for the event, so each one has to
        // be closed here.
        close(event->fd);
      }
    }
  }
  // Also needed after a timeout: an opening whose event was not read would otherwise stay held.
  Close();
  return seen;
}

// On success the program is returned stopped, and the caller has to continue or kill it and then
// reap it. An empty result means that no matching file was seen in some attempt, or that no
// attempt satisfied held.
std::optional<BackgroundProcess> StopAtItsTemporaryFile(const ProcessRun& run, const std::string& outputDirectory,
                                                        const std::string& directory, const std::string& prefix,
                                                        const std::function<bool(pid_t)>& held,
                                                        const std::function<void()>& before) {
  // Several attempts are needed because a stop sent after an inotify event can arrive too late.
  constexpr int kAttempts = 50;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (before) before();
    CreationStop creation(directory);
    const BackgroundProcess process = StartProcess(run, outputDirectory);
    const bool created = creation.StopAt(process.Pid, prefix, std::chrono::seconds(20));
    // Repeating the stop does nothing to a stopped process, but after a timeout it makes the wait
    // below return.
    kill(process.Pid, SIGSTOP);
    int status = 0;
    // WUNTRACED reports a stop as well as an end. If the program has ended, this call has already
    // reaped it, so the branch below does not wait again.
    waitpid(process.Pid, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) {  // it ended first
      // A program that ended without creating the file would do the same next time; one that
      // created it was only too quick, so another attempt is worthwhile.
      if (!created) return std::nullopt;
      continue;
    }
    if (created && held(process.Pid)) return process;
    // Stopped at the wrong moment, the program is left to finish, so that it cannot disturb the
    // next attempt.
    kill(process.Pid, SIGCONT);
    WaitForEnd(process.Pid);
    if (!created) return std::nullopt;
  }
  return std::nullopt;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavro-test-XXXXXX").string();
  // mkdtemp writes the unique name over the six X's, so it needs the string's own writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  Path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // With an error code remove_all does not throw on a file system error, which would be fatal in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}
