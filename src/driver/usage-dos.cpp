// What --help prints in the DOS build: its own command line (no --check),
// its files and its ERRORLEVELs; no environment, terminals or signals.
#include "driver/screens.h"

#include "platform/variant.h"

std::string UsageText() {
  std::string text = UsageHead(ProgramName(), {});
  text += kUsageReadLines;
  text += "to ROOTNAME.$$$ beside it, which then takes the old bulletin's place. A\n"
          "failure is told in plain words after its error line on standard output,\n"
          "and so are warnings: KAVRO TOPDL > KAVRO.LOG keeps them.\n"
          "\n"
          "Exit status (ERRORLEVEL):\n"
          "  0    the bulletin was written, or a screen or this text was shown\n"
          "  1    --check, which only kavro on Linux and Windows has\n";
  text += kUsageFileStatusLines;
  text += "  255  interrupted with Ctrl-C or Ctrl-Break\n";
  return text;
}
