#include "platform/path_rules.h"

#include "platform/dos_chars.h"
#include "platform/messages.h"

#include <array>

namespace {

// The number of a COM or LPT port: a digit 1 to 9, or a superscript one,
// two or three as code page 437 ("\xFD" is its only one) or UTF-8 spells it.
bool IsPortNumber(std::string_view text) {
  if (text.size() == 1) return (text[0] >= '1' && text[0] <= '9') || text[0] == '\xFD';
  return text == "\xC2\xB9" || text == "\xC2\xB2" || text == "\xC2\xB3";
}

constexpr std::array<std::string_view, 5> kDosDevices = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
constexpr std::array<std::string_view, 2> kConsoleDevices = {"CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> kPorts = {"COM", "LPT"};
constexpr size_t kPortPrefixLength = 3;

// A path that starts with two separators names another host's share, or,
// as "\\?\" and "\\.\", a raw path or a device; "\??\" is the system's own
// namespace. Each is the length of its start, or 0.
size_t NetworkOrDeviceStart(std::string_view path) {
  // The four-byte starts are tried first, since "\\?\" would otherwise pass for a plain
  // two-separator start and be reported with length 2.
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[3]) &&
      ((IsSeparator(path[1]) && (path[2] == '?' || path[2] == '.')) || (path[1] == '?' && path[2] == '?')))
    return 4;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]) ? 2 : 0;
}

}  // namespace

bool IsDeviceName(std::string_view name, bool consoleDevices) {
  // Without a dot, find gives npos and the whole name is the stem. "PRN .FA" leaves "PRN ", then
  // "PRN".
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.remove_suffix(1);
  for (std::string_view device : kDosDevices)
    if (SameIgnoringCase(stem, device)) return true;
  if (consoleDevices)
    for (std::string_view device : kConsoleDevices)
      if (SameIgnoringCase(stem, device)) return true;
  for (std::string_view port : kPorts)
    if (stem.size() > kPortPrefixLength && SameIgnoringCase(stem.substr(0, kPortPrefixLength), port) &&
        IsPortNumber(stem.substr(kPortPrefixLength)))
      return true;
  return false;
}

bool IsHostDeviceName(std::string_view name) { return IsDeviceName(name, HostPathRules().ConsoleDevices); }

std::optional<PathFault> FindPathFault(std::string_view path, const PathRules& rules) {
  if (const size_t at = path.find('\0'); at != std::string_view::npos)
    return PathFault{at, 1, "holds a NUL byte, which would cut the path short"};
  if (const size_t length = NetworkOrDeviceStart(path); length > 0)
    return PathFault{0, length,
                     "begins with \"" + ShownStoredText(path.substr(0, length)) +
                         "\", as a path to another host or to a device does"};
  const size_t drive = path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':' ? 2 : 0;
  for (size_t start = drive; start <= path.size();) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (const size_t colon = part.find(':'); rules.Streams && colon != std::string_view::npos)
      return PathFault{start + colon, 1, "holds a colon after the drive letter, which names a stream of a file"};
    if (rules.DevicesInPaths && IsDeviceName(part, rules.ConsoleDevices))
      return PathFault{start, part.size(),
                       "names the device " + ShownStoredText(part) + ", which would be opened instead of a file"};
    start = end + 1;
  }
  return std::nullopt;
}
