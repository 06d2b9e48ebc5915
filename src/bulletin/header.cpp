#include "bulletin/header.h"

#include "bulletin/panels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

namespace {

constexpr uint32_t kDrawRange = 21;
// A clock reading that stays the same this long is taken as a clock that
// does not move (a frozen virtual machine, a time-faking library). So is
// one that stays the same over this many waits, for a library that stops
// the monotonic clock as well.
constexpr int64_t kFrozenClockMilliseconds = 2000;
constexpr int kFrozenClockWaits = 5000;

bool IsPanel(uint32_t draw) { return draw >= kFirstPanel && draw <= kLastPanel; }

}  // namespace

int ChoosePanel() {
  bool flushed = false;
  for (;;) {
    const uint32_t seed = Reseed();
    const uint32_t draw = RandomBelow(kDrawRange);
    if (IsPanel(draw)) return static_cast<int>(draw);
    // The same reading would give the same draw: let the console show its
    // state before waiting for the clock's next step.
    if (!flushed) {
      FlushConsole();
      flushed = true;
    }
    const int64_t waitStart = ReadMonotonicMilliseconds();
    for (int waits = 0; ClockSeed() == seed; ++waits) {
      if (ReadMonotonicMilliseconds() - waitStart >= kFrozenClockMilliseconds || waits >= kFrozenClockWaits) {
        // The generator goes on from where it stands, without the clock.
        uint32_t next;
        do next = RandomBelow(kDrawRange);
        while (!IsPanel(next));
        return static_cast<int>(next);
      }
      HonourSignals();
      WaitForClockStep();
    }
  }
}

int ChooseHeader(bool plainHeader) { return plainHeader ? kPlainFrame : ChoosePanel(); }

// Each line is built and written in turn, in one buffer of the size that
// holds the longest: the memory taken is the same whichever panel is drawn.
void WriteHeader(TextFile& file, int header) {
  std::string line;
  line.reserve(kMostHeaderLineBytes);
  for (int i = 0; i < HeaderLineCount(header); ++i) {
    line.clear();
    AppendHeaderLine(line, header, i);
    WriteFileText(file, line);
    EndFileLine(file);
  }
}
