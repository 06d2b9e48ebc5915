// How the screen model reaches the person on a POSIX host: drawn live when
// standard output is a terminal, else written out as text at the end.
#include "platform/console.h"
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class OutputMode { None, Terminal, Transcript };

OutputMode Mode = OutputMode::None;
TerminalPicture Picture;
// True while the model holds a change that no Paint has sent yet.
bool Dirty = false;
long long LastPaint = 0;  // milliseconds, monotonic

constexpr long long kPaintInterval = 33;  // about 30 pictures a second

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so each round goes on from done.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;  // a vanished terminal is no reason to fail the run
    done += static_cast<size_t>(n);
  }
}

void Paint() {
  WriteAll(STDOUT_FILENO, RenderScreenUpdate(Picture, Screen()));
  Dirty = false;
  LastPaint = NowMilliseconds();
}

// Draws nothing itself; the mark waits in Picture for the next Paint.
void ScreenCleared() { Picture.Cleared = true; }

void ScreenChanged() {
  Dirty = true;
  // A change 10 ms after a picture only stays Dirty; one at 40 ms paints both, since Paint renders
  // the whole model. If no change follows, FlushConsole has to show the rest.
  if (NowMilliseconds() - LastPaint >= kPaintInterval) Paint();
}

constexpr ConsoleObserver kTerminalObserver{ScreenCleared, ScreenChanged};

}  // namespace

OutputKind StandardOutputKind() {
  const char* term = std::getenv("TERM");
  const bool dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  if (!isatty(STDOUT_FILENO) || dumb) return OutputKind::Text;
  const char* noColour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset and keeps colour.
  return noColour == nullptr || *noColour == '\0' ? OutputKind::ColourTerminal : OutputKind::Terminal;
}

void StartConsoleOutput() {
  const OutputKind kind = StandardOutputKind();
  if (kind == OutputKind::Text) {
    Mode = OutputMode::Transcript;
    return;
  }
  Mode = OutputMode::Terminal;
  SetConsoleObserver(&kTerminalObserver);
  Picture.Colour = kind == OutputKind::ColourTerminal;
  winsize size{};
  // The call can succeed and still report 0 columns or rows; Picture then keeps the size it had.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    Picture.Columns = size.ws_col;
    Picture.Rows = size.ws_row;
  }
  // Dated one interval back so that the very first change is painted at once.
  LastPaint = NowMilliseconds() - kPaintInterval;
}

void FlushConsole() {
  if (Mode == OutputMode::Terminal && Dirty) Paint();
}

void FinishConsoleOutput() {
  if (Mode == OutputMode::Terminal) {
    // Paints whatever the interval or Dirty say, so changes held back still appear. The attribute
    // reset must come after it, or later terminal output would take on the last colours.
    Paint();
    WriteAll(STDOUT_FILENO, "\x1b[0m");
  } else if (Mode == OutputMode::Transcript) {
    WriteAll(STDOUT_FILENO, ScreenTranscript(Screen()));
  }
}
