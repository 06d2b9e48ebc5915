/*
 * Draws the banner, help, version and closing screens through the console model, and builds the
 * shared parts of the --help text as plain strings. The drawing functions keep no state of their
 * own: position and colour live in the console, so each call goes on from what the one before it
 * left. ShowHelp relies on where ShowBanner leaves the cursor, while ReportElapsedTime moves to a
 * fixed row whatever was drawn before.
 */
#include "driver/screens.h"

#include "platform/console.h"
#include "platform/product.h"
#include "platform/variant.h"

#include <algorithm>
#include <cstdio>

#ifndef KAVRO_COMPILER_TEXT
// Used when the build does not define the macro; a build that does must give a string literal.
#define KAVRO_COMPILER_TEXT "C++"
#endif

namespace {

// Foreground numbers, the low four bits of a cell's attribute: 11 on a black background gives
// 0x0B.
constexpr int kBlue = 1;
constexpr int kLightBlue = 9;
constexpr int kLightCyan = 11;

// Fixed-length texts: the frame and the version screen's layout count on
// these lengths (28, 18, 49 and 38 characters).
constexpr std::string_view kBannerCredit = "By the Night Owl Sysop Crew ";
constexpr std::string_view kAuthorCredit = "  by Midnight Byte";
constexpr std::string_view kMakerNotice = "Copyright (c) 1998 Night Owl Software - Freeware.";
constexpr std::string_view kSignOff = " Real sysops never sleep, they reboot.";
static_assert(kBannerCredit.size() == 28 && kAuthorCredit.size() == 18 && kMakerNotice.size() == 49 &&
              kSignOff.size() == 38);

// CP437 frame characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

// Fourteen entries, blank ones included, fill rows 5 to 18; adding or dropping one moves every row
// below it, which the screen test checks by number.
constexpr std::string_view kHelpLines[] = {
    " Proper Syntax is as follows: KAVRO.EXE <root filename> [/A]",
    "",
    " <root filename> - A base for the filename of the bulletin which",
    "                   KAVRO will generate. Ex: KAVRO VELSOR",
    "",
    "              /A - Optional, must be passed as the second parameter.",
    "                   If specified, ansi pic and random quote generation",
    "                   is disabled.",
    "",
    "              /V - Optional, must be passed as the first parameter.",
    "                   Displays KAVRO miscellanous version information.",
    "",
    "              /? - This Help Screen. ;)",
    "",
};

// One corner, 76 bars and one corner make 78 columns. The casts keep a frame byte such as 0xC9 at
// 201 where plain char is signed.
void FrameLine(char left, char right) {
  WriteChar(static_cast<uint8_t>(left));
  WriteText(std::string(76, kHorizontal));
  WriteChar(static_cast<uint8_t>(right));
  EndLine();
}

}  // namespace

// Resets the console first, so colours in force before do not show. Leaves foreground 1 set, so a
// caller that wants another colour must set it afterwards.
void ShowBanner() {
  ResetConsole();
  ClearScreen();
  SetForeground(kBlue);
  FrameLine(kTopLeft, kTopRight);
  WriteChar(static_cast<uint8_t>(kVertical));
  SetForeground(kLightCyan);
  WriteText(" ");
  WriteText(kProgramTitle);
  WriteText(" ");
  WriteText(kProgramVersion);
  // The credit's 28 characters fill columns 50 to 77, which puts the closing bar in column 78,
  // under the frame's corner. A longer title must still end before column 50.
  MoveCursor(50, 2);
  WriteText(kBannerCredit);
  SetForeground(kBlue);
  WriteChar(static_cast<uint8_t>(kVertical));
  EndLine();
  FrameLine(kBottomLeft, kBottomRight);
}

void ShowHelp() {
  ClearScreen();
  ShowBanner();
  // The banner leaves the cursor on row 4; this skips it, so the text starts on row 5.
  EndLine();
  SetForeground(kLightCyan);
  for (std::string_view line : kHelpLines) {
    WriteText(line);
    EndLine();
  }
}

// Sets no colour and does not call ShowBanner, whose reset would lose the attribute in force at
// start-up.
void ShowVersion() {
  ClearScreen();
  WriteVersionLeadIn();
  WriteText(kProgramTitle);
  WriteText(" ");
  WriteText(kProgramVersion);
  WriteText(kAuthorCredit);
  EndLine();
  WriteText(kMakerNotice);
  EndLine();
  EndLine();
  WriteText("Compiled Under: ");
  WriteText(KAVRO_COMPILER_TEXT);
  EndLine();
  WriteText("Compilation Date: Thu 1 Oct 1998  9:30a");
  EndLine();
}

// Rounds half up to hundredths in whole numbers: 1250 gives 1255 / 10 = 125, shown as "1.25", and
// 4 gives 0, shown as "0.00". A negative duration counts as zero.
std::string ElapsedText(int64_t milliseconds) {
  const long long hundredths = (std::max<int64_t>(milliseconds, 0) + 5) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
  return text;
}

// Changes only the foreground, so a background left by earlier output stays. Two line ends after
// row 7 put the sign-off on row 9, and two more leave the cursor on row 11.
void ReportElapsedTime(int64_t milliseconds) {
  SetForeground(kLightBlue);
  MoveCursor(2, 7);
  WriteText("Elapsed Time... ");
  SetForeground(kLightCyan);
  WriteText(ElapsedText(milliseconds));
  WriteText(" seconds.");
  EndLine();
  EndLine();
  SetForeground(kLightBlue);
  WriteText(kSignOff);
  EndLine();
  EndLine();
}

namespace {

constexpr char kUsageSwitchLines[] =
    "Writes the top ten downloads bulletin of a Telegard board, TextPath +\n"
    "ROOTNAME + \".ANS\". Run it in the board's main directory, where CONFIG.TG is.\n"
    "\n"
    "  ROOTNAME   the bulletin's base name, used as typed\n"
    "  /A         (second word) a plain frame instead of the quotation panel\n"
    "  /?, -?     the help screen; no word at all shows it too\n"
    "  /V, /v     the version screen\n"
    "  --help     this text\n"
    "  --version  the program's name, version and licence\n";

}  // namespace

// Each form is a line of its own, the first after "Usage: ".
std::string UsageHead(std::string_view program, std::string_view checkForm) {
  // Each form brings its own leading blank and line end, so the program's name can be put straight
  // before it.
  std::string text;
  for (const std::string_view form : {std::string_view(" ROOTNAME [/A]\n"), checkForm,
                                      std::string_view(" [/? | -? | --help | /V | --version]\n")}) {
    // A build without the check passes an empty form, which must not leave a line with the bare
    // program name.
    if (form.empty()) continue;
    // The text is still empty only for the first form; later ones get seven blanks, the width of
    // "Usage: ", so the program names line up.
    text += text.empty() ? "Usage: " : "       ";
    text += program;
    text += form;
  }
  text += "\n";
  text += kUsageSwitchLines;
  return text;
}

// The header's extern declaration gives this array external linkage; a const at namespace scope
// would otherwise be visible in this source file only.
const char kUsageReadLines[] =
    "\n"
    "Reads CONFIG.TG and EXCLUDE.KVR (optional) in the current directory, then\n"
    "DataPath FAREAS.DAT and each area's .FA and .FAD files; writes the bulletin\n";

const char kUsageFileStatusLines[] =
    "  2    file not found\n"
    "  3    path not found, or a stored path refused (a NUL, a network path)\n"
    "  4    too many open files\n"
    "  5    access denied, or not a regular file\n"
    "  8    out of memory\n"
    "  100  read error, or a file shorter than its records\n"
    "  101  write error: disk full, or the file too large\n";
