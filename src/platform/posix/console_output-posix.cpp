// How the screen model reaches the person on a POSIX host: drawn live when
// standard output is a terminal, else written out as text at the end.
#include "platform/console.h"
#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class OutputMode { None, Terminal, Transcript };

OutputMode Mode = OutputMode::None;
TerminalPicture Picture;
int OutputError = 0;
volatile sig_atomic_t WindowChanged = 0;

int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// An interrupted write is tried again: the signal is honoured at the next
// console output; so is one that would block. The first failure is kept
// and nothing more is tried.
void WriteAll(std::string_view bytes) {
  size_t done = 0;
  while (OutputError == 0 && done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // an output another program made non-blocking
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (n <= 0) {
      OutputError = n < 0 ? errno : EIO;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

void OnWindowChange(int) { WindowChanged = 1; }

void ReadWindowSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    Picture.Columns = size.ws_col;
    Picture.Rows = size.ws_row;
  }
}

// After a resize the terminal's contents are unknown: all is drawn again.
void FollowWindowSize() {
  if (!WindowChanged) return;
  WindowChanged = 0;
  ReadWindowSize();
  Picture.Cleared = true;
}

void Paint() {
  FollowWindowSize();
  WriteAll(RenderScreenUpdate(Picture, Screen()));
}

void MarkCleared() { Picture.Cleared = true; }

constexpr LiveConsole kTerminal{Paint, MarkCleared, NowMilliseconds};

}  // namespace

OutputKind StandardOutputKind() {
  const char* term = std::getenv("TERM");
  const bool dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  if (!isatty(STDOUT_FILENO) || dumb) return OutputKind::Text;
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0' ? OutputKind::ColourTerminal : OutputKind::Terminal;
}

void StartConsoleOutput() {
  const OutputKind kind = StandardOutputKind();
  if (kind == OutputKind::Text) {
    Mode = OutputMode::Transcript;  // no observer: writes only change the model
    return;
  }
  Mode = OutputMode::Terminal;
  Picture.Colour = kind == OutputKind::ColourTerminal;
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a resize is no reason to interrupt a call
  sigaction(SIGWINCH, &action, nullptr);
  ReadWindowSize();
  StartLiveConsole(kTerminal);
}

void StartTextOutput() { Mode = OutputMode::None; }

void FlushConsole() {
  if (Mode == OutputMode::Terminal) FlushLiveConsole();
}

void FinishConsoleOutput() {
  if (Mode == OutputMode::Terminal) {
    if (!LiveConsoleDrawn()) return;  // nothing was shown: the terminal is left as it was
    FollowWindowSize();
    WriteAll(RenderFinalScreen(Picture, Screen()));
  } else if (Mode == OutputMode::Transcript) {
    WriteAll(ScreenTranscript(Screen()));
  }
}

int ConsoleOutputError() { return OutputError; }

void WriteStandardOutput(std::string_view bytes) { WriteAll(bytes); }
