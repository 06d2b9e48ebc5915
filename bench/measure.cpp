// Runs commands several times and reports each one's median wall and CPU
// time and its peak resident memory, with output to /dev/null or to a
// pseudo-terminal that this program drains as a terminal would.
//
//   measure [--runs N] [--warmup N] CASE [::: CASE ...]
//   CASE:   [--pty] -- PROGRAM [ARGUMENTS...]
//
// The cases take turns, run by run, so that a busy machine slows them alike.
// Prints one line per case: wall=SECONDS cpu=SECONDS rss=KILOBYTES out=BYTES
// (medians over the runs; rss the highest of them; out the bytes that one
// run wrote to the terminal).
#include <fcntl.h>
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
};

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

RunFigures RunOnce(char** command, bool pty) {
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
    execvp(command[0], command);
    _exit(127);
  }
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
  if (master >= 0) close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measure: %s ended with status %d\n", command[0],
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    std::exit(1);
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
  std::vector<char*> Command;  // ends with a null pointer
  bool Pty = false;
  std::vector<double> Walls;
  std::vector<double> Cpus;
  long Rss = 0;
  size_t Out = 0;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: measure [--runs N] [--warmup N] [--pty] -- PROGRAM [ARGUMENTS...] [::: ...]\n");
  std::exit(2);
}

int main(int argc, char** argv) {
  int runs = 7;
  int warmup = 1;
  std::vector<Case> cases;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && std::strcmp(argv[i], "--") != 0 && std::strcmp(argv[i], "--pty") != 0; ++i) {
    const std::string word = argv[i];
    if ((word != "--runs" && word != "--warmup") || i + 1 >= argc) Usage();
    (word == "--runs" ? runs : warmup) = std::atoi(argv[++i]);
  }
  while (i < argc) {
    Case c;
    if (std::strcmp(argv[i], "--pty") == 0) {
      c.Pty = true;
      ++i;
    }
    if (i >= argc || std::strcmp(argv[i], "--") != 0) Usage();
    for (++i; i < argc && std::strcmp(argv[i], ":::") != 0; ++i) c.Command.push_back(argv[i]);
    if (c.Command.empty()) Usage();
    c.Command.push_back(nullptr);
    cases.push_back(std::move(c));
    if (i < argc) ++i;  // the ":::"
  }
  if (cases.empty() || runs < 1) Usage();
  for (int w = 0; w < warmup; ++w)
    for (Case& c : cases) RunOnce(c.Command.data(), c.Pty);
  for (int r = 0; r < runs; ++r)
    for (Case& c : cases) {
      const RunFigures figures = RunOnce(c.Command.data(), c.Pty);
      c.Walls.push_back(figures.Wall);
      c.Cpus.push_back(figures.Cpu);
      c.Rss = std::max(c.Rss, figures.Rss);
      c.Out = figures.Out;
    }
  for (const Case& c : cases)
    std::printf("wall=%.4f cpu=%.4f rss=%ld out=%zu\n", Median(c.Walls), Median(c.Cpus), c.Rss, c.Out);
  return 0;
}
