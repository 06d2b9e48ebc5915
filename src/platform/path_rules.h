// Stored paths that are never opened: those that would leave the board's
// files for another host, a device or a file's stream. What a host makes of
// a path is one small record; the tests themselves are the same everywhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// What a host makes of a path beyond its directories and names.
struct PathRules {
  bool DevicesInPaths = false;  // a device name in any part of a path opens the device
  bool ConsoleDevices = false;  // CONIN$ and CONOUT$ are device names too
  bool Streams = false;         // a colon after the drive letter names a file's stream
  bool ShortNames = false;      // names are 8.3: a longer base name is cut to 8, a second dot is refused
  bool DriveLetters = false;    // "X:" at the start is one of the host's own drives
};

/// This host's rules (path_rules-posix.cpp: none; path_rules-win32.cpp: all
/// but short names; path_rules-dos.cpp: devices, short names and drives).
PathRules HostPathRules();

/// Whether the name is a DOS device name: CON, PRN, AUX, NUL, COM1 to COM9,
/// LPT1 to LPT9, CLOCK$, and with consoleDevices CONIN$ and CONOUT$. The
/// part before the first dot counts, in any case, with trailing blanks and
/// dots ignored; the digit of COM and LPT may also be a superscript one, two
/// or three (code page 437 or UTF-8), which Windows takes as the digit.
bool IsDeviceName(std::string_view name, bool consoleDevices);
/// IsDeviceName with this host's console devices.
bool IsHostDeviceName(std::string_view name);

/// The first part of a path that must not be opened.
struct PathFault {
  size_t At = 0;      // where it starts in the path
  size_t Length = 0;  // how many bytes it covers
  std::string Words;  // what it is, in plain words, safe to show
};

/// The first fault of the path under the rules, if any: a NUL byte (which
/// would cut the path short); a start of two separators (a network share,
/// "\\?\" and "\\.\" included) or "\??\"; and, where the rules have them, a
/// part that is a device name, and a colon after the drive letter.
std::optional<PathFault> FindPathFault(std::string_view path, const PathRules& rules);
