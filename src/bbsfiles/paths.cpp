#include "bbsfiles/paths.h"

#include "platform/fatal.h"
#include "platform/path_rules.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

// A stored field as a path starts with it: its name and its characters.
struct StoredPart {
  std::string_view Field;
  std::string_view Text;
};

// The fields that a fault at [at, at + length) of a path built from the
// parts (then a fixed name) lies in, as "A" or "A with B".
std::string FieldsAt(std::initializer_list<StoredPart> parts, size_t at, size_t length) {
  std::string fields;
  size_t start = 0;
  for (const StoredPart& part : parts) {
    if (at < start + part.Text.size() && at + std::max<size_t>(length, 1) > start)
      fields += (fields.empty() ? "" : " with ") + std::string(part.Field);
    start += part.Text.size();
  }
  return fields.empty() ? std::string((parts.end() - 1)->Field) : fields;
}

// Ends the run when the checked text (the path, or the stored field that
// starts it) holds a fault: path not found, at the operation that would
// have opened the path, in plain words that name the stored field, the
// file that stores it and what is wrong; the path is shown as stored.
void RefuseFault(std::string_view path, std::string_view checked, std::initializer_list<StoredPart> parts,
                 const char* storedIn, IoOperation operation) {
  const std::optional<PathFault> fault = FindPathFault(checked, HostPathRules());
  if (!fault) return;
  IoFailure failure;
  failure.Code = kPathNotFound;
  failure.Operation = operation;
  failure.StoredPath = path;
  failure.Reason = FieldsAt(parts, fault->At, fault->Length) + " in " + storedIn + " " + fault->Words;
  FatalIoError(failure);
}

void RefuseAreaFault(const FileAreaRecord& area, std::string_view path) {
  RefuseFault(path, path, {{"AreaDirPath", area.AreaDirPath}, {"AreaFileName", area.AreaFileName}},
              kAreaTableFileName, IoOperation::OpenRecordFile);
}

}  // namespace

std::string AreaTablePath(const ConfigRecord& config) {
  std::string path = config.DataPath + kAreaTableFileName;
  RefuseFault(path, path, {{"DataPath", config.DataPath}}, kConfigFileName, IoOperation::OpenRecordFile);
  return path;
}

std::string FileListPath(const FileAreaRecord& area) {
  std::string path;
  FileListPath(area, path);
  return path;
}

void FileListPath(const FileAreaRecord& area, std::string& path) {
  path.assign(area.AreaDirPath).append(area.AreaFileName).append(kFileListExtension);
  RefuseAreaFault(area, path);
}

std::string DescriptionFilePath(const FileAreaRecord& area) {
  std::string path = area.AreaDirPath + area.AreaFileName + kDescriptionFileExtension;
  RefuseAreaFault(area, path);
  return path;
}

bool AreaPathsMayBeOpened(const FileAreaRecord& area, std::string& listPath) {
  listPath.assign(area.AreaDirPath).append(area.AreaFileName).append(kFileListExtension);
  return !FindPathFault(listPath, HostPathRules());
}

// Only the stored TextPath is checked: the bulletin's name is the caller's
// own, from the command line.
void CheckTextPath(const ConfigRecord& config, std::string_view bulletinPath) {
  RefuseFault(bulletinPath, config.TextPath, {{"TextPath", config.TextPath}}, kConfigFileName,
              IoOperation::CreateText);
}
