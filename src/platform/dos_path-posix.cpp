// DOS paths on a POSIX file system.
#include "platform/files.h"

#include "platform/fatal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// 0 when the name exists, else why not (errno).
int LookUpError(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? 0 : errno;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The name in the directory that equals the wanted one ignoring ASCII case;
// of several, the one that sorts first, so that the choice is repeatable.
std::string FindIgnoringCase(const std::string& directory, std::string_view wanted) {
  std::string found;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return found;
  while (dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (EqualIgnoringCase(name, wanted) && (found.empty() || name < found)) found = name;
  }
  closedir(dir);
  return found;
}

std::string Join(const std::string& directory, std::string_view name) {
  if (directory == ".") return std::string(name);
  if (!directory.empty() && directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// Splits off the drive or root: the host directory that the rest of the
// path is relative to. False for a drive that is not mapped.
bool SplitBase(std::string_view path, std::string& base, std::string_view& rest) {
  base = ".";
  rest = path;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    const std::string variable = std::string("KAVRO_DRIVE_") + UpperAscii(path[0]);
    const char* directory = std::getenv(variable.c_str());
    if (directory == nullptr || *directory == '\0') return false;
    base = directory;
    rest = path.substr(2);
  } else if (!path.empty() && IsSeparator(path[0])) {
    base = "/";
  }
  return true;
}

ResolvedPath UnmappedDrive(std::string_view path) {
  ResolvedPath result;
  result.Code = kPathNotFound;
  result.Reason = std::string("drive ") + UpperAscii(path[0]) + ": is not mapped (set KAVRO_DRIVE_" + UpperAscii(path[0]) +
                  " to its directory)";
  return result;
}

}  // namespace

ResolvedPath SpelledDosPath(std::string_view path) {
  std::string base;
  std::string_view rest;
  if (!SplitBase(path, base, rest)) return UnmappedDrive(path);
  std::string spelled(rest);
  for (char& c : spelled)
    if (c == '\\') c = '/';
  if (base != ".") spelled.erase(0, spelled.find_first_not_of('/') == std::string::npos ? spelled.size() : spelled.find_first_not_of('/'));
  ResolvedPath result;
  result.HostPath = base == "." ? spelled : Join(base, spelled);
  if (result.HostPath.empty()) result.HostPath = ".";
  return result;
}

ResolvedPath ResolveDosPath(std::string_view path, bool forCreate) {
  ResolvedPath result;
  std::string base;
  std::string_view rest;
  if (!SplitBase(path, base, rest)) return UnmappedDrive(path);

  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || IsSeparator(rest[i])) {
      if (i > start) parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  const bool trailingSeparator = !rest.empty() && IsSeparator(rest.back());

  std::string current = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string candidate = Join(current, parts[i]);
    const int error = LookUpError(candidate);
    // A name longer than the host takes is a path DOS could not take either.
    if (error == ENAMETOOLONG) {
      result.HostPath = candidate;
      result.Code = kPathNotFound;
      result.Reason = std::strerror(error);
      return result;
    }
    if (error != 0) {
      if (!IsDirectory(current)) {
        result.HostPath = candidate;
        result.Code = kPathNotFound;
        result.Reason = "not a directory: " + current;
        return result;
      }
      const std::string match = FindIgnoringCase(current, parts[i]);
      if (!match.empty()) {
        candidate = Join(current, match);
      } else if (!last || trailingSeparator) {
        result.HostPath = candidate;
        result.Code = kPathNotFound;
        result.Reason = "no such directory";
        return result;
      } else if (!forCreate) {
        result.HostPath = candidate;
        result.Code = kFileNotFound;
        return result;
      }
    }
    current = candidate;
  }
  if (trailingSeparator) current += '/';
  result.HostPath = current;
  return result;
}
