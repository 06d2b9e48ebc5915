#include "bbsfiles/paths.h"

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
