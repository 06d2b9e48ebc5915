/*
 * Turns the front of a stored path into the host directory to start from, and appends names to
 * host paths.
 */
#include "platform/dos_path_split.h"

const std::string& DriveTable::Directory(char letter) {
  static const std::string kNoDrive;
  if (letter < 'A' || letter > 'Z') return kNoDrive;
  std::optional<std::string>& drive = Drives[static_cast<size_t>(letter - 'A')];
  // An unset drive is kept too, as an empty string, so the host is asked only once.
  if (!drive) drive = Host.DriveVariable(letter);
  return *drive;
}

bool SplitDosPath(std::string_view path, DriveTable& drives, PathStart& start) {
  start.Base = ".";
  start.Rest = path;
  if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    start.Drive = UpperAscii(path[0]);
    const std::string& directory = drives.Directory(start.Drive);
    if (directory.empty()) return false;
    // A view of the table's own string, so start must not outlive drives.
    start.Base = directory;
    start.Rest = path.substr(2);
  } else if (!path.empty() && IsSeparator(path[0])) {
    start.Base = "/";
  }
  while (!start.Rest.empty() && IsSeparator(start.Rest.front())) start.Rest.remove_prefix(1);
  return true;
}

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  if (directory == ".") return std::string(name);
  std::string joined;
  joined.reserve(directory.size() + 1 + name.size());
  joined = directory;
  // Keeps "/" and "X" from giving "//X"; back() needs a directory that is not empty.
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}
