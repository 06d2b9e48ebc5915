// What --help prints in the OS/2 build: its own command line (no --check),
// its files and its ERRORLEVELs, and how Ctrl-C ends a run; no environment
// or terminals.
#include "driver/screens.h"

#include "platform/signals.h"
#include "platform/variant.h"

std::string UsageText() {
  std::string text = UsageHead(ProgramName(), {});
  text += kUsageReadLines;
  text += "to ROOTNAME.$$$ beside it, which then takes the old bulletin's place. A\n"
          "failure is told in plain words on standard error, and so are warnings.\n"
          "\n"
          "Exit status (ERRORLEVEL):\n"
          "  0    the bulletin was written, or a screen or this text was shown\n"
          "  1    --check, which only the Linux and Windows programs have\n";
  text += kUsageFileStatusLines;
  text += EndingEventsText(true);
  text += "\nThe whole manual: VELSOR.TXT, beside the program\n";
  return text;
}
