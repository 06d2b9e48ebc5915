// What a POSIX process test reads of a file the run may have replaced: its
// status as the name itself stands (a link as a link), and the mode a newly
// made file gets.
#pragma once

#include <sys/stat.h>

#include <string>

/// The status of path itself, not of what a link leads to; st_mode 0 when
/// nothing is there.
inline struct stat LinkStatus(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) info.st_mode = 0;
  return info;
}

/// The mode of a file made now with the default permissions: 0666 less the
/// umask.
inline mode_t DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}
