// What POSIX error numbers mean to the programs.
#include "platform/fatal.h"

#include <cerrno>
#include <cstring>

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
    // Every errno without a case, EISDIR or EIO for instance, comes out as code 5, so the result
    // is never 0, which would mean no failure.
    default: return kAccessDenied;
  }
}

std::string SystemErrorText(int systemError) { return std::strerror(systemError); }
