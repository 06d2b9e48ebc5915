// Where the board's files are: plain concatenation of the stored fields.
#pragma once

#include "bbsfiles/records.h"
#include "platform/dos_path.h"

#include <string>
#include <string_view>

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

/// True when DOS (and, with consoleDevices, Windows) opens a device for the
/// name instead of a file: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
/// CLOCK$ (and CONIN$, CONOUT$), matched on the part before the first dot,
/// in any case, with trailing blanks and dots ignored.
bool IsDosDeviceName(std::string_view name, bool consoleDevices = kHostConsoleDeviceNames);
