// DOS paths on Windows: they are Windows paths as they stand (drive
// letters, either separator, names matched ignoring case by the file
// system itself), separators kept as the board spells them; only a drive
// mapped with KAVRO_DRIVE_X is rewritten.
#include "platform/dos_path.h"

#include "platform/dos_chars.h"
#include "platform/fatal.h"
#include "platform/messages.h"
#include "platform/win32/windows_text.h"

#include <windows.h>

#include <string>

namespace {

bool HasDriveLetter(std::string_view path) { return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]); }

// A name longer than a directory entry takes (255 UTF-16 units on NTFS and
// FAT alike), which no file can have.
constexpr size_t kLongestName = 255;

bool HasOverlongName(const std::string& hostPath) {
  size_t start = 0;
  for (size_t i = 0; i <= hostPath.size(); ++i) {
    if (i == hostPath.size() || IsSeparator(hostPath[i])) {
      if (WideFromUtf8(std::string_view(hostPath).substr(start, i - start)).size() > kLongestName) return true;
      start = i + 1;
    }
  }
  return false;
}

ResolvedPath Checked(ResolvedPath result) {
  if (HasOverlongName(result.HostPath)) {
    result.Code = kPathNotFound;
    result.Reason = SystemErrorText(ERROR_FILENAME_EXCED_RANGE);
  }
  return result;
}

}  // namespace

ResolvedPath ResolveDosPath(std::string_view path, bool) {
  ResolvedPath result;
  if (HasDriveLetter(path)) {
    const std::string variable = std::string("KAVRO_DRIVE_") + UpperAscii(path[0]);
    std::string folder = EnvironmentText(variable.c_str());
    if (!folder.empty()) {
      // A drive that leads nowhere is named with its variable.
      const DWORD attributes = GetFileAttributesW(ApiPath(folder).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        result.HostPath = folder;
        result.Code = kPathNotFound;
        result.Reason = variable + "=" + ShownHostPath(folder) +
                        (attributes == INVALID_FILE_ATTRIBUTES ? ": no such directory" : ": not a directory");
        return result;
      }
      // The folder stands for the drive's root directory.
      std::string_view rest = path.substr(2);
      while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
      while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != ':') folder.pop_back();
      if (!rest.empty() && !IsSeparator(folder.back())) folder += '\\';
      result.HostPath = folder + Utf8FromCp437(rest);
      return Checked(result);
    }
  }
  result.HostPath = Utf8FromCp437(path);
  if (result.HostPath.empty()) result.HostPath = ".";
  return Checked(result);
}

ResolvedPath SpelledDosPath(std::string_view path) { return ResolveDosPath(path, false); }

std::string DriveVariableValue(char letter) {
  if (!HasDriveLetter(std::string{letter, ':'})) return {};
  return EnvironmentText((std::string("KAVRO_DRIVE_") + UpperAscii(letter)).c_str());
}

// Windows matches names without case itself: nothing is listed.
bool DosLookUpsListOtherCase() { return false; }

void ListAheadForDosPaths(const std::vector<std::string>&) {}

void StopListingAhead() {}

// Windows learns nothing to keep: the file system itself matches names
// ignoring case, and the drive variables are read at each path.
void ResetDosPathCache() {}
