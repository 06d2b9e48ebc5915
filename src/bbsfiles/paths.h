// Where the board's files are: plain concatenation of the stored fields.
// A path that must never be opened (see FindPathFault: a NUL byte, a
// network or device path and, on Windows, a device name or a stream) ends
// the run with status 3, path not found, before anything is opened.
#pragma once

#include "bbsfiles/records.h"

#include <string>
#include <string_view>

/// The configuration file, looked up in the current directory.
inline constexpr const char kConfigFileName[] = "CONFIG.TG";
/// The fixed names joined to the stored directories and base names.
inline constexpr const char kAreaTableFileName[] = "FAREAS.DAT";
inline constexpr const char kFileListExtension[] = ".FA";
inline constexpr const char kDescriptionFileExtension[] = ".FAD";

/// DataPath + "FAREAS.DAT"; a DataPath that must not be opened ends the run.
std::string AreaTablePath(const ConfigRecord& config);
/// AreaDirPath + AreaFileName + ".FA"; fields that must not be opened end
/// the run.
std::string FileListPath(const FileAreaRecord& area);
/// The same into a string kept from one area to the next.
void FileListPath(const FileAreaRecord& area, std::string& path);
/// AreaDirPath + AreaFileName + ".FAD"; checked as FileListPath.
std::string DescriptionFilePath(const FileAreaRecord& area);
/// Whether the area's paths may be opened: what may be handed on to work
/// ahead of the scan, which itself ends the run at the area. listPath gets
/// the list's path (as FileListPath) either way.
bool AreaPathsMayBeOpened(const FileAreaRecord& area, std::string& listPath);
/// Ends the run when the TextPath must not be opened, for the bulletin
/// whose path starts with it.
void CheckTextPath(const ConfigRecord& config, std::string_view bulletinPath);
