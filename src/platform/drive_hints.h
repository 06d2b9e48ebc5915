// What a failed path on a DOS drive tells the sysop to do about the drive
// variables (KAVRO_DRIVE_X): the same words on every host.
#pragma once

#include <functional>
#include <string>
#include <string_view>

/// The reason for a path on a drive that no variable maps, where such a
/// drive leads nowhere: which variable to set.
std::string UnmappedDriveReason(char drive);

/// Whether a stored directory ("C:\BBS\") leads to a directory here.
using StoredDirectoryTest = std::function<bool(const std::string& storedDirectory)>;

/// What the advice takes from the host.
struct DriveHost {
  bool WindowsPaths = false;     // the host's own paths start with drive letters
  std::string CurrentDirectory;  // where a relative value starts; empty where unknown
};

/// What to do about a failed open or create (code 2 or 3) of the stored
/// path, where the drive variables are the likely cause; empty otherwise.
/// variable is the value of the path's drive variable (empty: not set);
/// reason is the failure's own, which may already name the variable. Says
/// which variable to set for a drive that none maps; that a value ending in
/// a blank keeps it; that a Windows path is none on a host without drive
/// letters; that the variable is one level too deep where its value (or,
/// for ".", the current directory) ends in the directory that the stored
/// path starts with and that directory is not there (C:\BBS\... with
/// KAVRO_DRIVE_C=/srv/bbs/BBS); and, where that directory is not there
/// otherwise, that the value holds no such directory.
std::string DriveAdvice(std::string_view stored, int code, std::string_view reason, std::string_view variable,
                        const StoredDirectoryTest& exists, const DriveHost& host);
/// DriveAdvice as this host gives it: the path's drive variable, the
/// look-up of the stored directory, the host's paths and current
/// directory. None in the DOS build, whose drives DOS maps itself.
std::string HostDriveAdvice(std::string_view stored, int code, std::string_view reason);
