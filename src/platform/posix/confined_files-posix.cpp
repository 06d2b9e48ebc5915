// Names made relative to a held directory's descriptor (mkdirat, openat),
// the last part never followed (O_NOFOLLOW) and a new file made only where
// no name stands (O_EXCL).
#include "platform/confined_files.h"

#include "platform/posix/descriptor_writes-posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

NameKind KindOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return NameKind::Link;
  if (S_ISDIR(info.st_mode)) return NameKind::Directory;
  if (S_ISREG(info.st_mode)) return NameKind::RegularFile;
  return NameKind::Other;
}

// What stands at name in the directory, not followed; Missing with the
// error where it cannot be looked at.
NameKind KindIn(int directory, const std::string& name, int& error) {
  struct stat info {};
  error = fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
  return error == 0 ? KindOf(info) : NameKind::Missing;
}

// An open that failed: kLinkInTheWay where a link stands at the name now.
int OpenError(int directory, const std::string& name, int error) {
  int ignored = 0;
  return KindIn(directory, name, ignored) == NameKind::Link ? kLinkInTheWay : error;
}

int Descriptor(intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

void HeldDirectory::Release() {
  if (handle_ >= 0) close(Descriptor(handle_));
  handle_ = -1;
}

std::string HeldDirectory::PathOf(const std::string& name) const {
  return path_ + (path_.ends_with('/') ? "" : "/") + name;
}

NameKind KindAtPath(const std::string& path, int& error) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    error = 0;
    return KindOf(info);
  }
  // A name missing on the way is as missing as the last one.
  error = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  return NameKind::Missing;
}

int HoldDirectory(const std::string& path, HeldDirectory& held) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  held = HeldDirectory();
  held.path_ = path;
  held.handle_ = descriptor;
  return 0;
}

int HoldSubdirectory(const HeldDirectory& parent, const std::string& name, HeldDirectory& held) {
  const int directory = Descriptor(parent.Handle());
  if (mkdirat(directory, name.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  const int descriptor = openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return OpenError(directory, name, errno);
  held = HeldDirectory();
  held.path_ = parent.PathOf(name);
  held.handle_ = descriptor;
  return 0;
}

ConfinedFile::~ConfinedFile() {
  if (handle_ >= 0) close(Descriptor(handle_));
}

int ConfinedFile::Create(const HeldDirectory& parent, const std::string& name) {
  const int directory = Descriptor(parent.Handle());
  int error = 0;
  switch (KindIn(directory, name, error)) {
    case NameKind::Link: return kLinkInTheWay;
    case NameKind::Directory: return EISDIR;
    case NameKind::Missing:
      if (error != ENOENT) return error;
      break;
    case NameKind::RegularFile:
    case NameKind::Other:
      if (unlinkat(directory, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
      break;
  }
  const int descriptor =
      openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) return OpenError(directory, name, errno);
  handle_ = descriptor;
  return 0;
}

int ConfinedFile::Write(std::string_view bytes) { return WriteAllTo(Descriptor(handle_), bytes); }

int ConfinedFile::Close() {
  const int descriptor = Descriptor(std::exchange(handle_, -1));
  return close(descriptor) == 0 ? 0 : errno;
}
