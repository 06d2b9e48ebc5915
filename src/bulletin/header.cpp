#include "bulletin/header.h"

#include "bulletin/panels.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace {

constexpr uint32_t kDrawRange = 21;

}  // namespace

int ChoosePanel() {
  bool flushed = false;
  for (;;) {
    const uint32_t seed = Reseed();
    const uint32_t draw = RandomBelow(kDrawRange);
    if (draw >= kFirstPanel && draw <= kLastPanel) return static_cast<int>(draw);
    // The same reading would give the same draw: let the console show its
    // state before waiting for the clock's next step.
    if (!flushed) {
      FlushConsole();
      flushed = true;
    }
    while (ClockSeed() == seed) WaitForClockStep();
  }
}

void WriteHeader(TextFile& file, bool plainHeader) {
  const std::vector<std::string> lines = plainHeader ? PlainFrameLines() : PanelLines(ChoosePanel());
  for (const std::string& line : lines) {
    WriteFileText(file, line);
    EndFileLine(file);
  }
}
