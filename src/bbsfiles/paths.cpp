#include "bbsfiles/paths.h"

#include <algorithm>

namespace {

// The device names of DOS, and the two more that Windows has.
constexpr const char* kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
constexpr const char* kConsoleDeviceNames[] = {"CONIN$", "CONOUT$"};
// COM1 to COM9 and LPT1 to LPT9.
constexpr const char* kNumberedDevices[] = {"COM", "LPT"};
constexpr size_t kNumberedDeviceLength = 4;

bool SameIgnoringCase(std::string_view name, std::string_view device) {
  return name.size() == device.size() && std::equal(name.begin(), name.end(), device.begin(), [](char a, char b) {
           return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
         });
}

}  // namespace

bool IsDosDeviceName(std::string_view name, bool consoleDevices) {
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  const auto matches = [name](const char* device) { return SameIgnoringCase(name, device); };
  if (std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames), matches)) return true;
  if (consoleDevices && std::any_of(std::begin(kConsoleDeviceNames), std::end(kConsoleDeviceNames), matches))
    return true;
  if (name.size() != kNumberedDeviceLength || name.back() < '1' || name.back() > '9') return false;
  return std::any_of(std::begin(kNumberedDevices), std::end(kNumberedDevices),
                     [name](const char* prefix) { return SameIgnoringCase(name.substr(0, 3), prefix); });
}

std::string AreaTablePath(const ConfigRecord& config) {
  return config.DataPath + kAreaTableFileName;
}

std::string FileListPath(const FileAreaRecord& area) {
  std::string path;
  FileListPath(area, path);
  return path;
}

void FileListPath(const FileAreaRecord& area, std::string& path) {
  path.assign(area.AreaDirPath).append(area.AreaFileName).append(kFileListExtension);
}

std::string DescriptionFilePath(const FileAreaRecord& area) {
  return area.AreaDirPath + area.AreaFileName + kDescriptionFileExtension;
}
