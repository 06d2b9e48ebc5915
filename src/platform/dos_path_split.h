// A stored DOS path split for the look-up: the host directory it is
// relative to (a drive's, the root or the current directory), and its parts.
#pragma once

#include "platform/dos_chars.h"
#include "platform/dos_path_resolver.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

/// The drives' host directories, each read from the host once
/// (HostDirectories::DriveVariable) when a path first names it.
class DriveTable {
 public:
  explicit DriveTable(HostDirectories& host) : Host(host) {}
  /// The directory that the drive letter (upper case) is mapped to; empty
  /// if none, and for anything but a letter, which names no drive.
  const std::string& Directory(char letter);

 private:
  HostDirectories& Host;
  std::array<std::optional<std::string>, 26> Drives;  // A to Z as read
};

/// The host directory that a stored path is relative to, and the rest.
struct PathStart {
  std::string_view Base;  // ".", "/" or a drive's directory
  std::string_view Rest;  // without the separators that lead it
  char Drive = 0;         // the drive letter (upper case), 0 if none
};

/// Splits the stored path: "X:" (X a letter in either case) leads into
/// drive X's directory, so that "C:\X" and "C:X" both do, relative to the
/// current directory when the mapped directory is relative; a leading
/// separator into "/"; anything else, "1:\X" too, is relative to ".".
/// False for a drive that is not mapped.
bool SplitDosPath(std::string_view path, DriveTable& drives, PathStart& start);

/// Calls visit(part) for each non-empty part between the separators, until
/// it returns false.
template <typename Visit>
void ForEachPart(std::string_view parts, Visit visit) {
  size_t begin = 0;
  for (size_t i = 0; i <= parts.size(); ++i) {
    if (i < parts.size() && !IsSeparator(parts[i])) continue;
    if (i > begin && !visit(parts.substr(begin, i - begin))) return;
    begin = i + 1;
  }
}

/// The host path of the name in the directory ("." is left out).
std::string JoinHostPath(std::string_view directory, std::string_view name);
