// Runs commands several times and reports each one's median wall and CPU
// time and its peak resident memory, with output to /dev/null or to a
// pseudo-terminal that this program drains as a terminal would.
//
//   measure [--runs N] [--warmup N] [--limit S] [--budget S] [--cold DIR]
//           CASE [::: CASE ...]
//   CASE:   [--pty] [--in DIR] [--env NAME=VALUE]... -- PROGRAM [ARGUMENTS...]
//
// --in runs the case's program in DIR, --env adds to its environment.
// The cases take turns, run by run, so that a busy machine slows them alike.
// A run that takes longer than --limit seconds is killed and its case ends
// there; a case also ends once its runs together took --budget seconds. With
// --cold the page cache is emptied before every run: dropped whole when the
// machine lets this program (as root), else every file under DIR evicted.
//
// Prints one line per case: wall=SECONDS cpu=SECONDS rss=KILOBYTES
// out=BYTES runs=N over=0|1 status=N cold=none|drop_caches|fadvise (medians
// over the runs; rss the highest of them; out the bytes that one run wrote
// to the terminal; over=1 when a run was killed at the limit, which wall is
// then; status the first exit status other than 0, which ends the case).
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned short kTerminalColumns = 80;
constexpr unsigned short kTerminalRows = 25;

struct RunFigures {
  double Wall = 0;
  double Cpu = 0;
  long Rss = 0;
  size_t Out = 0;
  int Status = 0;
  bool Over = false;
};

// The process group of the run under way, for the alarm at the limit.
volatile sig_atomic_t gRunning = 0;
volatile sig_atomic_t gKilled = 0;

void OnAlarm(int) {
  if (gRunning > 0) {
    kill(-static_cast<pid_t>(gRunning), SIGKILL);
    gKilled = 1;
  }
}

void SetAlarm(double seconds) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(seconds);
  timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

/// How the page cache is emptied before a cold run.
enum class Eviction { None, DropCaches, Fadvise };

const char* NameOf(Eviction eviction) {
  switch (eviction) {
    case Eviction::DropCaches: return "drop_caches";
    case Eviction::Fadvise: return "fadvise";
    case Eviction::None: break;
  }
  return "none";
}

bool DropCaches() {
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY);
  if (fd < 0) return false;
  const bool dropped = write(fd, "3", 1) == 1;
  close(fd);
  return dropped;
}

int EvictFile(const char* path, const struct stat*, int type, FTW*) {
  if (type != FTW_F) return 0;
  const int fd = open(path, O_RDONLY);
  if (fd >= 0) {
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
  return 0;
}

void Evict(Eviction eviction, const char* directory) {
  if (eviction == Eviction::DropCaches && DropCaches()) return;
  if (eviction != Eviction::None) nftw(directory, EvictFile, 64, FTW_PHYS);
}

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "measure: %s: %s\n", what, std::strerror(errno));
  std::exit(2);
}

/// What a case runs and how.
struct Command {
  std::vector<char*> Words;  // ends with a null pointer
  bool Pty = false;
  const char* Directory = nullptr;
  std::vector<char*> Settings;  // NAME=VALUE
};

RunFigures RunOnce(const Command& command, double limit) {
  const bool pty = command.Pty;
  int master = -1;
  std::string slaveName;
  if (pty) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) Die("pseudo-terminal");
    slaveName = ptsname(master);
    winsize size{};
    size.ws_col = kTerminalColumns;
    size.ws_row = kTerminalRows;
    ioctl(master, TIOCSWINSZ, &size);
  }
  const double start = Now();
  const pid_t child = fork();
  if (child < 0) Die("fork");
  if (child == 0) {
    if (!pty) setpgid(0, 0);
    int out;
    if (pty) {
      setsid();
      out = open(slaveName.c_str(), O_RDWR);
      if (out < 0) _exit(126);
      ioctl(out, TIOCSCTTY, 0);
      dup2(out, 0);
      close(master);
    } else {
      out = open("/dev/null", O_RDWR);
      dup2(out, 0);
    }
    dup2(out, 1);
    dup2(out, 2);
    if (command.Directory != nullptr && chdir(command.Directory) != 0) _exit(126);
    for (char* setting : command.Settings) putenv(setting);
    execvp(command.Words[0], command.Words.data());
    _exit(127);
  }
  if (!pty) setpgid(child, child);
  gKilled = 0;
  gRunning = child;
  if (limit > 0) SetAlarm(limit);
  RunFigures figures;
  if (pty) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        figures.Out += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EIO: the last holder of the terminal has gone
      }
    }
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) Die("wait4");
  figures.Wall = Now() - start;
  SetAlarm(0);
  gRunning = 0;
  if (master >= 0) close(master);
  figures.Over = gKilled != 0;
  if (figures.Over) {
    figures.Wall = limit;
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    figures.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "measure: %s ended with status %d\n", command.Words[0], figures.Status);
  }
  figures.Cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  figures.Rss = usage.ru_maxrss;
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

/// One command to measure and what was measured of it.
struct Case {
  Command Run;
  std::vector<double> Walls;
  std::vector<double> Cpus;
  long Rss = 0;
  size_t Out = 0;
  double Spent = 0;  // seconds of all its runs, warm-up ones included
  int Status = 0;
  bool Over = false;
  bool Ended() const { return Over || Status != 0; }
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: measure [--runs N] [--warmup N] [--limit S] [--budget S] [--cold DIR]"
               " [--pty] [--in DIR] [--env NAME=VALUE]... -- PROGRAM [ARGUMENTS...] [::: ...]\n");
  std::exit(2);
}

namespace {

// One run of the case, counted or as a warm-up; a run that fails or is
// killed at the limit ends the case.
void RunCase(Case& c, bool counted, double limit, Eviction eviction, const char* coldDirectory) {
  Evict(eviction, coldDirectory);
  const RunFigures figures = RunOnce(c.Run, limit);
  c.Spent += figures.Wall;
  c.Over = figures.Over;
  c.Status = figures.Status;
  if (!counted && !c.Over) return;
  c.Walls.push_back(figures.Wall);
  c.Cpus.push_back(figures.Cpu);
  c.Rss = std::max(c.Rss, figures.Rss);
  c.Out = figures.Out;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  int warmup = 1;
  double limit = 0;
  double budget = 0;
  const char* coldDirectory = nullptr;
  std::vector<Case> cases;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    const std::string word = argv[i];
    const char* value = argv[i + 1];
    if (word == "--runs") {
      runs = std::atoi(value);
    } else if (word == "--warmup") {
      warmup = std::atoi(value);
    } else if (word == "--limit") {
      limit = std::atof(value);
    } else if (word == "--budget") {
      budget = std::atof(value);
    } else if (word == "--cold") {
      coldDirectory = value;
    } else {
      break;  // the first case
    }
  }
  while (i < argc) {
    Case c;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
      const std::string word = argv[i];
      if (word == "--pty") {
        c.Run.Pty = true;
      } else if (word == "--in" && i + 1 < argc) {
        c.Run.Directory = argv[++i];
      } else if (word == "--env" && i + 1 < argc && std::strchr(argv[i + 1], '=') != nullptr) {
        c.Run.Settings.push_back(argv[++i]);
      } else {
        Usage();
      }
    }
    if (i >= argc) Usage();
    for (++i; i < argc && std::strcmp(argv[i], ":::") != 0; ++i) c.Run.Words.push_back(argv[i]);
    if (c.Run.Words.empty()) Usage();
    c.Run.Words.push_back(nullptr);
    cases.push_back(std::move(c));
    if (i < argc) ++i;  // the ":::"
  }
  if (cases.empty() || runs < 1) Usage();

  struct sigaction alarm {};
  alarm.sa_handler = OnAlarm;
  alarm.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &alarm, nullptr);
  Eviction eviction = Eviction::None;
  if (coldDirectory != nullptr) {
    sync();  // only clean pages leave the cache
    eviction = DropCaches() ? Eviction::DropCaches : Eviction::Fadvise;
  }

  for (int w = 0; w < warmup; ++w)
    for (Case& c : cases)
      if (!c.Ended()) RunCase(c, false, limit, eviction, coldDirectory);
  for (int r = 0; r < runs; ++r)
    for (Case& c : cases)
      if (!c.Ended() && (budget <= 0 || c.Walls.empty() || c.Spent < budget))
        RunCase(c, true, limit, eviction, coldDirectory);
  for (const Case& c : cases)
    std::printf("wall=%.4f cpu=%.4f rss=%ld out=%zu runs=%zu over=%d status=%d cold=%s\n",
                c.Walls.empty() ? 0.0 : Median(c.Walls), c.Cpus.empty() ? 0.0 : Median(c.Cpus), c.Rss, c.Out,
                c.Walls.size(), c.Over ? 1 : 0, c.Status, NameOf(eviction));
  return 0;
}
