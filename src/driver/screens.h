// The driver's console screens: banner, help, version and the closing report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Rows 1 to 3: the framed title; leaves the cursor at column 1 of row 4
/// in foreground 1.
void ShowBanner();
/// The banner and the syntax, rows 5 to 18.
void ShowHelp();
/// Title, credits, compiler and date, in the colours found at start-up.
void ShowVersion();
/// "Elapsed Time... " with the seconds on row 7, the sign-off on row 9.
void ReportElapsedTime(int64_t milliseconds);
/// The seconds as the report shows them: two decimals, rounded.
std::string ElapsedText(int64_t milliseconds);
/// What --help prints on standard output: the command line, what the
/// program reads and writes, its environment and exit statuses (usage.cpp;
/// the DOS build's, without what it leaves out, usage-dos.cpp).
std::string UsageText();
/// The parts of that text that every build has: the command lines, with
/// checkForm (" --check ...\n") as one more after the run's where it is
/// not empty, what the program writes and its switches up to --version; the
/// start of what it reads and writes; the exit statuses 2 to 101.
std::string UsageHead(std::string_view program, std::string_view checkForm);
extern const char kUsageReadLines[];
extern const char kUsageFileStatusLines[];
