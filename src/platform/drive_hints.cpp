#include "platform/drive_hints.h"

#include "platform/dos_chars.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/host_files.h"
#include "platform/path_rules.h"

namespace {

std::string VariableName(char drive) { return std::string("KAVRO_DRIVE_") + UpperAscii(drive); }

// A host directory without the separators that end it, and its last part.
std::string_view Trimmed(std::string_view directory) {
  while (directory.size() > 1 && IsSeparator(directory.back())) directory.remove_suffix(1);
  // One character is always left, so "/" stays the root instead of becoming empty.
  return directory;
}

// The last part of a host directory.
std::string_view LastPart(std::string_view directory) {
  directory = Trimmed(directory);
  size_t last = directory.size();
  while (last > 0 && !IsSeparator(directory[last - 1])) --last;
  return directory.substr(last);
}

bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]); }

// Whether a stored directory leads to a directory on this host, through the
// look-up that a run's paths take.
bool StoredDirectoryExists(const std::string& stored) {
  const ResolvedPath resolved = ResolveDosPath(stored, false);
  return resolved.Code == 0 && HostIsDirectory(resolved.HostPath);
}

// The directory above a host directory, as it would be typed.
std::string Above(std::string_view directory) {
  // Without this, "/srv/bbs/BBS//" would be cut after its last separator and yield the directory
  // itself, not "/srv/bbs".
  directory = Trimmed(directory);
  size_t cut = directory.size();
  while (cut > 0 && !IsSeparator(directory[cut - 1])) --cut;
  // A relative name of one part, such as "BBS", lies in the current directory.
  if (cut == 0) return ".";
  // The root, or a drive's root directory, keeps its separator.
  const std::string_view above = directory.substr(0, cut);
  const std::string_view trimmed = Trimmed(above);
  // For "D:\BBS" the part above is "D:\", which trims to "D:"; that would mean the drive's current
  // directory, so the untrimmed form is returned.
  return std::string(trimmed.empty() || trimmed.back() == ':' ? above : trimmed);
}

}  // namespace

std::string UnmappedDriveReason(char drive) {
  const char letter = UpperAscii(drive);
  return std::string("drive ") + letter + ": is not mapped (set " + VariableName(letter) +
         " to the directory that stands for " + letter + ":)";
}

std::string DriveAdvice(std::string_view stored, int code, std::string_view reason, std::string_view variable,
                        const StoredDirectoryTest& exists, const DriveHost& host) {
  if (!HasDriveLetter(stored) || (code != kFileNotFound && code != kPathNotFound)) return {};
  const char letter = UpperAscii(stored[0]);
  const std::string name = VariableName(letter);
  if (variable.empty()) {
    // Where a drive without a variable leads nowhere, the reason says so.
    if (reason.find(name) != std::string_view::npos) return {};
    return name + " is not set, so " + letter + ": is this machine's own drive " + letter +
           ":; where the board's " + letter + ": is another directory, set " + name + " to it";
  }
  const std::string setting = name + "=" + std::string(variable);
  if (variable.back() == ' ') {
    // cmd keeps the blank before "&&" in set's value.
    std::string_view value = variable;
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    std::string advice = "\"" + setting + "\" ends in a blank, which is part of the directory's name: set " + name +
                         " without it";
    if (host.WindowsPaths) advice += " (in cmd, in quotes: set \"" + name + "=" + std::string(value) + "\" && ...)";
    return advice;
  }
  if (!host.WindowsPaths && HasDriveLetter(variable))
    return setting + " is a Windows path: set " + name + " to the Linux directory that stands for " + letter +
           ":, as in " + name + "=/srv/bbs";
  std::string_view rest = stored.substr(2);
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  size_t end = 0;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  const std::string_view first = rest.substr(0, end);
  if (end == rest.size() || first.empty()) return {};  // no directory: the name alone
  if (exists(std::string(stored.substr(0, 2)) + "\\" + std::string(first) + "\\")) return {};
  // "." is the current directory, named by its own last part.
  const bool current = Trimmed(variable) == "." && !host.CurrentDirectory.empty();
  const std::string_view last = LastPart(current ? std::string_view(host.CurrentDirectory) : variable);
  if (SameIgnoringCase(last, first))
    return setting + " is one level too deep: " +
           (current ? "it is the current directory, " + host.CurrentDirectory + ", which ends" : std::string("it ends")) +
           " in " + std::string(last) + ", the stored path's first directory; set " + name + "=" +
           (current ? std::string("..") : Above(variable)) + ", the directory that stands for " + letter + ": itself";
  // A value that leads nowhere is named so by the reason.
  if (reason.find(name) != std::string_view::npos) return {};
  return setting + " holds no " + std::string(first) + ", the stored path's first directory: set " + name +
         " to the directory that stands for " + letter + ":, the one that holds " + std::string(first);
}

std::string HostDriveAdvice(std::string_view stored, int code, std::string_view reason) {
  if (!HasDriveLetter(stored)) return {};
  return DriveAdvice(stored, code, reason, DriveVariableValue(stored[0]), StoredDirectoryExists,
                     {HostPathRules().DriveLetters, CurrentDirectoryText()});
}
