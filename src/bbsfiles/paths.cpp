#include "bbsfiles/paths.h"

std::string AreaTablePath(const ConfigRecord& config) {
  return config.DataPath + kAreaTableFileName;
}

std::string FileListPath(const FileAreaRecord& area) {
  return area.AreaDirPath + area.AreaFileName + kFileListExtension;
}

std::string DescriptionFilePath(const FileAreaRecord& area) {
  return area.AreaDirPath + area.AreaFileName + kDescriptionFileExtension;
}
