// Replacing a file safely on a POSIX host.
#include "platform/file_replacement.h"
#include "platform/file_replacement_testing.h"

#include "platform/posix/descriptor_writes-posix.h"
#include "platform/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kDefaultNameMax = 255;
constexpr mode_t kNewFileMode = 0666;
// The bits a new version keeps of the old file's mode: read and write for
// each class, never setuid, setgid, sticky or execute.
constexpr mode_t kKeptModeBits = 0666;
// A new temporary name is tried when another run took the one just made.
constexpr int kCreateAttempts = 100;
// Descriptor numbers in names such as /dev/fd/N: below a billion.
constexpr size_t kDescriptorDigits = 9;

// The POSIX access ACL as Linux stores it: a 4-byte version, then entries of
// a 2-byte tag, 2-byte permission bits and a 4-byte id, little-endian.
constexpr char kAccessAclName[] = "system.posix_acl_access";
constexpr size_t kAclHeaderBytes = 4;
constexpr size_t kAclEntryBytes = 8;
constexpr size_t kAclPermissionOffset = 2;
constexpr uint8_t kAclExecute = 0x01;
constexpr size_t kAclMaxBytes = 64 * 1024;

// The temporary file being written, kept where a signal handler can read it.
char ActiveTemporary[4096];
volatile sig_atomic_t HaveActiveTemporary = 0;

void SetActiveTemporary(const std::string& path) {
  HaveActiveTemporary = 0;
  if (path.empty() || path.size() >= sizeof ActiveTemporary) return;
  std::memcpy(ActiveTemporary, path.data(), path.size());
  ActiveTemporary[path.size()] = '\0';
  HaveActiveTemporary = 1;
}

// The part of path up to and including its last slash ("" when none), and
// the directory that it names.
std::string PrefixOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string DirectoryOf(const std::string& prefix) { return prefix.empty() ? std::string(".") : prefix; }
std::string NameOf(const std::string& path) { return path.substr(PrefixOf(path).size()); }

size_t NameMaxOf(const std::string& directory) {
  const long max = pathconf(directory.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : kDefaultNameMax;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

mode_t DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return kNewFileMode & ~mask;
}

// Opens, retrying a call that a signal interrupted once the signal is honoured.
int OpenRetrying(const char* path, int flags) {
  for (;;) {
    const int fd = open(path, flags);
    if (fd >= 0 || errno != EINTR) return fd;
    HonourSignals();
  }
}

// What an old regular file hands on to its new version.
struct OldAttributes {
  struct stat Info {};
  std::string Acl;   // the access ACL's bytes; empty when it has none
  int AclError = 0;  // why it could not be read
};

void ReadAccessAcl(int fd, const std::string& path, OldAttributes& old) {
  std::vector<char> bytes(kAclMaxBytes);
  const ssize_t n = fd >= 0 ? fgetxattr(fd, kAccessAclName, bytes.data(), bytes.size())
                            : lgetxattr(path.c_str(), kAccessAclName, bytes.data(), bytes.size());
  if (n >= 0) {
    old.Acl.assign(bytes.data(), static_cast<size_t>(n));
  } else if (errno != ENODATA && errno != ENOTSUP) {
    old.AclError = errno;
  }
}

// The old file's attributes; false when it is no longer a regular file.
bool ReadOldAttributes(const std::string& path, const struct stat& seen, OldAttributes& old) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  old.Info = seen;
  if (fd >= 0 && fstat(fd, &old.Info) != 0) old.Info = seen;
  const bool regular = S_ISREG(old.Info.st_mode);
  if (regular) ReadAccessAcl(fd, path, old);
  if (fd >= 0) close(fd);
  return regular;
}

// The ACL with every execute bit cleared, as the mode's are.
std::string WithoutExecute(std::string acl) {
  if (acl.size() < kAclHeaderBytes || (acl.size() - kAclHeaderBytes) % kAclEntryBytes != 0) return acl;
  for (size_t at = kAclHeaderBytes; at < acl.size(); at += kAclEntryBytes)
    acl[at + kAclPermissionOffset] = static_cast<char>(acl[at + kAclPermissionOffset] & ~kAclExecute);
  return acl;
}

void NoteNotKept(FileReplacement& file, const char* what, int error) {
  if (!file.NotKept.empty()) file.NotKept += ", ";
  file.NotKept += what;
  if (file.NotKeptError == 0) file.NotKeptError = error;
}

// Gives the new version the old file's owner, group, permission bits and
// access ACL, as far as this process may.
void KeepAttributes(FileReplacement& file, const OldAttributes& old) {
  const int fd = file.Descriptor;
  struct stat now {};
  if (fstat(fd, &now) == 0 && (now.st_uid != old.Info.st_uid || now.st_gid != old.Info.st_gid) &&
      fchown(fd, old.Info.st_uid, old.Info.st_gid) != 0) {
    const int error = errno;
    const bool groupKept = now.st_gid == old.Info.st_gid || fchown(fd, static_cast<uid_t>(-1), old.Info.st_gid) == 0;
    NoteNotKept(file, now.st_uid == old.Info.st_uid ? "group" : groupKept ? "owner" : "owner and group", error);
  }
  if (fchmod(fd, old.Info.st_mode & kKeptModeBits) != 0) NoteNotKept(file, "permissions", errno);
  if (!old.Acl.empty()) {
    const std::string acl = WithoutExecute(old.Acl);
    if (fsetxattr(fd, kAccessAclName, acl.data(), acl.size(), 0) != 0) NoteNotKept(file, "access ACL", errno);
  } else if (old.AclError != 0) {
    NoteNotKept(file, "access ACL", old.AclError);
  }
}

bool LockWhole(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
    HonourSignals();
  }
}

// Creates the temporary file, locked and still under its name. A run that
// is clearing stale files may take a name in the moment between its creation
// and the lock; then a new name is made.
int CreateLockedTemporary(FileReplacement& file, const std::string& prefix, const std::string& name, size_t nameMax) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string temporary = prefix + TemporaryNameFor(name, nameMax);
    // No signal may end the program between the file's creation and the
    // note that lets the signal handler remove it.
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) SetActiveTemporary(temporary);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
      if (error != EINTR) return error;
      HonourSignals();
      continue;
    }
    file.Descriptor = fd;
    file.TemporaryPath = temporary;
    // Where the file system has no locks, no run can take the file either.
    const bool locked = LockWhole(fd);
    struct stat held {}, named {};
    if (!locked || (fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(temporary.c_str(), &named) == 0 &&
                    SameFile(held, named)))
      return 0;
    close(fd);
    file.Descriptor = -1;
    file.TemporaryPath.clear();
    SetActiveTemporary({});
  }
  return EEXIST;
}

// Removes the temporary files that runs for the same name left behind when
// they were killed: those that no live run holds locked.
void RemoveStaleTemporaries(const std::string& directory, const std::string& pattern, const std::string& own) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == own || !IsTemporaryNameOf(entryName, pattern)) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
      unlinkat(dirFd, entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

// The descriptor that a name of the form PREFIX + digits stands for, or -1.
int DescriptorAfter(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix) || path.size() == prefix.size() || path.size() > prefix.size() + kDescriptorDigits)
    return -1;
  int descriptor = 0;
  for (const char c : path.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    descriptor = descriptor * 10 + (c - '0');
  }
  return descriptor;
}

// Opens a character device or FIFO named directly, for writing: without
// following a link and without waiting for a reader. The descriptor, or -1
// with errno; errno 0 when the name holds something else by now (a regular
// file or a link, replaced as such instead).
int OpenDirect(const std::string& path, ReplacementFailure& failure) {
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  const int error = errno;
  struct stat info {};
  if (fd < 0) {
    const bool fifo = lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    if (error == ELOOP) {
      errno = 0;
    } else {
      failure = {fifo && error == ENXIO ? ReplacementStep::NoReader : ReplacementStep::Start, error};
    }
    return -1;
  }
  if (fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) {
    if (S_ISBLK(info.st_mode)) failure = {ReplacementStep::BlockDevice, ENOTSUP};
    close(fd);
    errno = 0;
    return -1;
  }
  // A reader is there: from now on writes wait for it as usual.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The inode flags (FS_IOC_GETFLAGS) of the regular file or directory at
// path; 0 where they cannot be read (something else by now, no permission
// to open it, a file system without them).
int InodeFlags(const std::string& path, bool directory) {
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                (directory ? O_DIRECTORY : O_NOFOLLOW));
  if (fd < 0) return 0;
  int flags = 0;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) ||
      ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
    flags = 0;
  close(fd);
  return flags;
}

// What the rename of a new version over path and the removal of its
// temporary file would meet, foreseen for a trial before it makes anything:
// the directory's and the old file's immutable and append-only flags, and
// a sticky directory's rule that only the file's owner, the directory's
// owner or root may replace a file in it. seen is the old file, if exists.
ReplacementFailure ForeseeFinish(const std::string& directory, const std::string& path, bool exists,
                                 const struct stat& seen) {
  const int directoryFlags = InodeFlags(directory, true);
  if (directoryFlags & FS_IMMUTABLE_FL) return {ReplacementStep::ImmutableDirectory, EPERM};
  if (directoryFlags & FS_APPEND_FL) return {ReplacementStep::AppendOnlyDirectory, EPERM};
  if (!exists) return {};
  struct stat place {};
  const uid_t user = geteuid();
  if (stat(directory.c_str(), &place) == 0 && (place.st_mode & S_ISVTX) && user != 0 && user != seen.st_uid &&
      user != place.st_uid)
    return {ReplacementStep::StickyDirectory, EPERM};
  if (!S_ISREG(seen.st_mode)) return {};
  const int fileFlags = InodeFlags(path, false);
  if (fileFlags & FS_IMMUTABLE_FL) return {ReplacementStep::ImmutableFile, EPERM};
  if (fileFlags & FS_APPEND_FL) return {ReplacementStep::AppendOnlyFile, EPERM};
  return {};
}

// Identities of a file: its device and inode, or the canonical path of its
// directory and its name where there is no such entry (yet).
std::string InodeIdentity(const struct stat& info) {
  return "i" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}
std::string NameIdentity(const std::string& path) {
  const std::string directory = DirectoryOf(PrefixOf(path));
  char* canonical = realpath(directory.c_str(), nullptr);
  std::string identity = "p" + std::string(canonical != nullptr ? canonical : directory.c_str()) + "/" + NameOf(path);
  std::free(canonical);
  return identity;
}

// What writing path may change: the entry itself and the file it leads to.
std::vector<std::string> FileIdentities(const std::string& path) {
  struct stat info {};
  const int descriptor = DescriptorNamedBy(path);
  if (descriptor >= 0)
    return {fstat(descriptor, &info) == 0 ? InodeIdentity(info) : "d" + std::to_string(descriptor)};
  std::vector<std::string> identities;
  identities.push_back(lstat(path.c_str(), &info) == 0 ? InodeIdentity(info) : NameIdentity(path));
  if (stat(path.c_str(), &info) == 0) identities.push_back(InodeIdentity(info));
  return identities;
}

}  // namespace

ReplacementFailure StartReplacement(FileReplacement& file, const std::string& path, ReplacedName name) {
  BeginReplacement(file, path);
  file.Trial = name == ReplacedName::Trial;
  if (path.empty()) return {ReplacementStep::Start, ENOENT};

  struct stat seen {};
  bool exists = lstat(path.c_str(), &seen) == 0;
  if (!exists && errno != ENOENT) return {ReplacementStep::Start, errno};
  if (name == ReplacedName::Output) {
    if (const int named = DescriptorNamedBy(path); named >= 0) {
      file.Descriptor = fcntl(named, F_DUPFD_CLOEXEC, 0);
      if (file.Descriptor < 0) return {ReplacementStep::Start, errno};
      file.Direct = true;
      return {};
    }
    if (exists && S_ISBLK(seen.st_mode)) return {ReplacementStep::BlockDevice, ENOTSUP};
    if (exists && !S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode) && !S_ISLNK(seen.st_mode)) {
      ReplacementFailure failure;
      const int fd = OpenDirect(path, failure);
      if (fd >= 0) {
        file.Descriptor = fd;
        file.Direct = true;
        file.NameTaken = true;
        return {};
      }
      if (failure) return failure;
      exists = lstat(path.c_str(), &seen) == 0;  // a file or a link by now
    }
  }

  OldAttributes old;
  bool keep = false;
  if (exists) {
    file.NameTaken = true;
    if (S_ISDIR(seen.st_mode)) return {ReplacementStep::Start, EISDIR};
    keep = S_ISREG(seen.st_mode) && ReadOldAttributes(path, seen, old);
  }

  const std::string prefix = PrefixOf(path);
  const std::string targetName = NameOf(path);
  const std::string directory = DirectoryOf(prefix);
  const size_t nameMax = NameMaxOf(directory);
  if (targetName.size() > nameMax) return {ReplacementStep::Start, ENAMETOOLONG};
  if (file.Trial) {
    if (const ReplacementFailure foreseen = ForeseeFinish(directory, path, exists, seen)) return foreseen;
    keep = false;  // nothing is handed on to a file that is removed
  }
  if (const int error = CreateLockedTemporary(file, prefix, targetName, nameMax)) {
    const bool denied = error == EACCES || error == EPERM;
    return {denied ? ReplacementStep::TemporaryDenied : ReplacementStep::Start, error};
  }
  if (name != ReplacedName::Trial)
    RemoveStaleTemporaries(directory, TemporaryNameFor(targetName, nameMax), NameOf(file.TemporaryPath));

  if (keep) {
    KeepAttributes(file, old);
  } else if (fchmod(file.Descriptor, DefaultMode()) != 0) {
    const int error = errno;
    AbandonReplacement(file);
    return {ReplacementStep::Start, error};
  }
  return {};
}

ReplacementFailure WriteReplacement(FileReplacement& file, std::string_view bytes) {
  const int error = WriteAllTo(file.Descriptor, bytes);
  if (error != 0) return {ReplacementStep::Write, error};
  return {};
}

namespace {

int SystemSync(int descriptor) { return fsync(descriptor); }
int SystemClose(int descriptor) { return close(descriptor); }
constexpr ReplacementCalls kSystemCalls = {SystemSync, SystemClose};
// The calls that finish a replacement: the system's, or a test's.
ReplacementCalls Calls = kSystemCalls;

}  // namespace

void SetReplacementCalls(const ReplacementCalls* calls) { Calls = calls == nullptr ? kSystemCalls : *calls; }

ReplacementFailure FinishReplacement(FileReplacement& file) {
  if (file.Descriptor < 0) return {};
  if (file.Direct) {
    const int fd = file.Descriptor;
    file.Descriptor = -1;
    if (Calls.Close(fd) != 0 && errno != EINTR) return {ReplacementStep::Close, errno};
    return {};
  }
  while (Calls.Sync(file.Descriptor) != 0) {
    if (errno == EINVAL) break;  // a file system that cannot sync
    if (errno != EINTR) return {ReplacementStep::Sync, errno};
    HonourSignals();
  }
  // A signal that came while the file was written ends the run before the
  // new version replaces the old one.
  HonourSignals();
  if (file.Trial) {
    if (unlink(file.TemporaryPath.c_str()) != 0) return {ReplacementStep::Remove, errno};
    SetActiveTemporary({});
    file.TemporaryPath.clear();
    close(file.Descriptor);
    file.Descriptor = -1;
    return {};
  }
  if (rename(file.TemporaryPath.c_str(), file.TargetPath.c_str()) != 0) return {ReplacementStep::Rename, errno};
  SetActiveTemporary({});
  file.TemporaryPath.clear();
  // Closed only now: the lock keeps other runs off the file until it has
  // its name. The data is on the disk already, so a late error changes nothing.
  Calls.Close(file.Descriptor);
  file.Descriptor = -1;
  return {};
}

void AbandonReplacement(FileReplacement& file) {
  if (!file.TemporaryPath.empty()) {
    unlink(file.TemporaryPath.c_str());
    file.TemporaryPath.clear();
    SetActiveTemporary({});
  }
  if (file.Descriptor >= 0) close(file.Descriptor);
  file.Descriptor = -1;
}

int DescriptorNamedBy(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const int descriptor = DescriptorAfter(path, "/dev/fd/");
  return descriptor >= 0 ? descriptor : DescriptorAfter(path, "/proc/self/fd/");
}

bool MayBeTheSameFile(const std::string& a, const std::string& b) {
  const std::vector<std::string> first = FileIdentities(a);
  for (const std::string& identity : FileIdentities(b))
    if (std::find(first.begin(), first.end(), identity) != first.end()) return true;
  return false;
}

void RemoveActiveTemporaryFile() {
  if (HaveActiveTemporary) unlink(ActiveTemporary);
}
