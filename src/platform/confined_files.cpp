// What held directories do alike on every host; confined_files-posix.cpp
// and confined_files-win32.cpp open, make and let go.
#include "platform/confined_files.h"

#include <utility>

HeldDirectory::HeldDirectory(HeldDirectory&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

HeldDirectory& HeldDirectory::operator=(HeldDirectory&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

HeldDirectory::~HeldDirectory() { Release(); }
