// Where the board's files are: plain concatenation of the stored fields.
#pragma once

#include "bbsfiles/records.h"

#include <string>

/// The configuration file, looked up in the current directory.
inline constexpr const char kConfigFileName[] = "CONFIG.TG";
/// The fixed names joined to the stored directories and base names.
inline constexpr const char kAreaTableFileName[] = "FAREAS.DAT";
inline constexpr const char kFileListExtension[] = ".FA";
inline constexpr const char kDescriptionFileExtension[] = ".FAD";

/// DataPath + "FAREAS.DAT".
std::string AreaTablePath(const ConfigRecord& config);
/// AreaDirPath + AreaFileName + ".FA".
std::string FileListPath(const FileAreaRecord& area);
/// The same into a string kept from one area to the next.
void FileListPath(const FileAreaRecord& area, std::string& path);
/// AreaDirPath + AreaFileName + ".FAD".
std::string DescriptionFilePath(const FileAreaRecord& area);
