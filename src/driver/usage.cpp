// What --help prints in the Linux and Windows programs (the DOS build's
// text, without what it leaves out, is usage-dos.cpp).
#include "driver/screens.h"

#include "platform/product.h"
#include "platform/variant.h"

// The text is put together from top to bottom out of pieces shared with the DOS build and pieces
// of its own, so the order of the additions is the order on the screen.
std::string UsageText() {
  const std::string program(ProgramName());
  std::string text = UsageHead(program, " --check [--json] [ROOTNAME]\n");
  text += "  --check    read the board as a run does and report each problem and the\n"
          "             ten, writing nothing; the status is the one a run would end with\n"
          "  --json     (with --check) the report as JSON, as kavro-view --json has it\n";
  text += kUsageReadLines;
  // These words finish the sentence that kUsageReadLines leaves open; a change to its ending must
  // suit this text and the DOS one.
  text += "through a temporary file beside it, renamed over the old one when complete.\n"
          "The screen is drawn live on a terminal, else printed as text at the end;\n"
          "a failure is told in plain words on standard error, and so are warnings.\n"
          "\n"
          "Environment:\n"
          "  KAVRO_DRIVE_X  the directory that stands for DOS drive X: (a letter A-Z)\n"
          "  NO_COLOR       when set and not empty, the live screen has no colours\n"
          "\n"
          "Exit status:\n"
          "  0    the bulletin was written, or a screen or this text was shown\n";
  text += kUsageFileStatusLines;
  text += InterruptionText();
  // The leading newline gives an empty line only if InterruptionText ends its own last line.
  text += "\nThe whole manual: " + ManualReference(program) + "\n";
  return text;
}
