// What POSIX error numbers mean to the programs.
#include "platform/fatal.h"
#include "platform/warnings.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

// Enough for the screen, the report and the clean-up of a run that ran out
// of memory.
const size_t kMemoryForTheEnding = 256 * 1024;

// Far more than every warning a run can give.
const size_t kWarningBytes = 1024 * 1024;

int CodeForOpenError(int systemError) {
  switch (systemError) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return kDiskWriteError;
    default: return kAccessDenied;
  }
}

std::string SystemErrorText(int systemError) { return std::strerror(systemError); }

std::string CurrentDirectoryText() {
  const std::unique_ptr<char, decltype(&std::free)> name(getcwd(nullptr, 0), &std::free);
  return name ? std::string(name.get()) : std::string();
}
