#include "platform/host_directories.h"

#include "platform/helper_threads.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The entries are read a buffer's worth at a time.
constexpr size_t kListingBuffer = 32 * 1024;

}  // namespace

DirectoryListing KernelDirectories::List(const std::string& hostPath, const ListedBefore& listedBefore) {
  DirectoryListing listing;
  const int dir = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (dir < 0) {
    listing.Error = errno;
    return listing;
  }
  // A helper thread that lists ahead holds the descriptor as long as tests
  // ask.
  HoldingDescriptor();
  struct stat info {};
  if (fstat(dir, &info) != 0) {
    listing.Error = errno;
    close(dir);
    return listing;
  }
  listing.Identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  if (listedBefore(listing.Identity)) {
    listing.ListedBefore = true;
    close(dir);
    return listing;
  }
  alignas(dirent64) char buffer[kListingBuffer];
  for (;;) {
    const ssize_t n = getdents64(dir, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      listing.Error = errno;
      listing.Names.clear();
      close(dir);
      return listing;
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const std::string_view name(entry->d_name);
      // A name longer than a name can be is left out, as no stored path can
      // spell it.
      if (name == "." || name == ".." || name.size() > UINT8_MAX) continue;
      listing.Names += name;
      listing.Names += '\0';
    }
  }
  close(dir);
  return listing;
}

std::string KernelDirectories::DriveVariable(char letter) {
  char variable[] = "KAVRO_DRIVE_X";
  variable[sizeof variable - 2] = letter;
  const char* directory = std::getenv(variable);
  return directory == nullptr ? std::string() : std::string(directory);
}

int KernelDirectories::Exists(const std::string& hostPath) {
  struct stat info {};
  return fstatat(AT_FDCWD, hostPath.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}
