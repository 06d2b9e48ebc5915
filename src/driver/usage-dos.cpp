// What --help prints in the DOS build: its own command line (no --check),
// its files and its ERRORLEVELs; no environment, terminals or signals.
#include "driver/screens.h"

#include "platform/variant.h"

std::string UsageText() {
  const std::string program(ProgramName());
  std::string text;
  text += "Usage: " + program + " ROOTNAME [/A]\n";
  text += "       " + program + " [/? | -? | --help | /V | --version]\n";
  text += "\n"
          "Writes the top ten downloads bulletin of a Telegard board, TextPath +\n"
          "ROOTNAME + \".ANS\". Run it in the board's main directory, where CONFIG.TG is.\n"
          "\n"
          "  ROOTNAME   the bulletin's base name, used as typed\n"
          "  /A         (second word) a plain frame instead of the quotation panel\n"
          "  /?, -?     the help screen; no word at all shows it too\n"
          "  /V, /v     the version screen\n"
          "  --help     this text\n"
          "  --version  the program's name, version and licence\n"
          "\n"
          "Reads CONFIG.TG and EXCLUDE.KVR (optional) in the current directory, then\n"
          "DataPath FAREAS.DAT and each area's .FA and .FAD files; writes the bulletin\n"
          "to ROOTNAME.$$$ beside it, which then takes the old bulletin's place. A\n"
          "failure is told in plain words on standard error, and so are warnings.\n"
          "\n"
          "Exit status (ERRORLEVEL):\n"
          "  0    the bulletin was written, or a screen or this text was shown\n"
          "  1    --check, which only kavro on Linux and Windows has\n"
          "  2    file not found\n"
          "  3    path not found, or a stored path refused (a NUL, a network path)\n"
          "  4    too many open files\n"
          "  5    access denied, or not a regular file\n"
          "  8    out of memory\n"
          "  100  read error, or a file shorter than its records\n"
          "  101  write error: disk full, or the file too large\n"
          "  255  interrupted with Ctrl-C or Ctrl-Break\n";
  return text;
}
