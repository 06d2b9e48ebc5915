#include "platform/drive_hints.h"

#include "platform/dos_chars.h"
#include "platform/fatal.h"

namespace {

std::string VariableName(char drive) { return std::string("KAVRO_DRIVE_") + UpperAscii(drive); }

// A host directory without the separators that end it, and its last part.
std::string_view Trimmed(std::string_view directory) {
  while (directory.size() > 1 && IsSeparator(directory.back())) directory.remove_suffix(1);
  return directory;
}

// The directory above a host directory, as it would be typed.
std::string Above(std::string_view directory) {
  directory = Trimmed(directory);
  size_t cut = directory.size();
  while (cut > 0 && !IsSeparator(directory[cut - 1])) --cut;
  if (cut == 0) return ".";
  // The root, or a drive's root directory, keeps its separator.
  const std::string_view above = directory.substr(0, cut);
  const std::string_view trimmed = Trimmed(above);
  return std::string(trimmed.empty() || trimmed.back() == ':' ? above : trimmed);
}

}  // namespace

std::string UnmappedDriveReason(char drive) {
  const char letter = UpperAscii(drive);
  return std::string("drive ") + letter + ": is not mapped (set " + VariableName(letter) +
         " to the directory that stands for " + letter + ":)";
}

std::string DriveAdvice(std::string_view stored, int code, std::string_view reason, std::string_view variable,
                        const StoredDirectoryTest& exists) {
  const bool onDrive = stored.size() >= 2 && stored[1] == ':' && IsDriveLetter(stored[0]);
  if (!onDrive || (code != kFileNotFound && code != kPathNotFound)) return {};
  const char letter = UpperAscii(stored[0]);
  const std::string name = VariableName(letter);
  if (variable.empty()) {
    // Where a drive without a variable leads nowhere, the reason says so.
    if (reason.find(name) != std::string_view::npos) return {};
    return name + " is not set, so " + letter + ": is this machine's own drive " + letter +
           ":; where the board's " + letter + ": is another directory, set " + name + " to it";
  }
  std::string_view rest = stored.substr(2);
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  size_t end = 0;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  const std::string_view first = rest.substr(0, end);
  if (end == rest.size() || first.empty()) return {};  // no directory: the name alone
  const std::string_view value = Trimmed(variable);
  size_t last = value.size();
  while (last > 0 && !IsSeparator(value[last - 1])) --last;
  if (!SameIgnoringCase(value.substr(last), first) || exists(std::string(stored.substr(0, 2)) + "\\" + std::string(first) + "\\"))
    return {};
  return name + "=" + std::string(variable) + " is one level too deep: it ends in " + std::string(value.substr(last)) +
         ", the stored path's first directory; set " + name + "=" + Above(variable) +
         ", the directory that stands for " + letter + ": itself";
}
