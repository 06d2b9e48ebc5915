// Files on a POSIX host: opening, reading and closing by descriptor.
#include "platform/host_files.h"

#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/posix/held_directory-posix.h"
#include "platform/helper_threads.h"
#include "platform/signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const int kPathMissingError = ENOENT;
const size_t kRecordBufferBytes = 128 * 1024;
const size_t kLargestRecordBufferBytes = 128 * 1024;
const size_t kTextBufferBytes = 64 * 1024;
const size_t kByteBufferBytes = 4096;

namespace {

// Opens for reading, retrying a call that a signal interrupted once the
// signal is honoured. O_NONBLOCK: a FIFO or a device opens at once instead of
// waiting for a writer, and is then refused as not a regular file. It stays
// set, as it changes nothing in reading a regular file (see ReadRetrying).
// Where the descriptors ran out, the held directory is given up and then
// the helper threads give way, and the open is tried once more: only a
// failure that remains with neither ends the run.
int OpenForReading(const std::string& hostPath, int base, const char* name) {
  bool retried = false;
  for (;;) {
    const int fd = openat(base, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) {
      HonourSignals();
    } else if (OutOfDescriptors(errno) && GiveUpHeldDirectory()) {
      base = AT_FDCWD;
      name = hostPath.c_str();
    } else if (OutOfDescriptors(errno) && !retried && Helpers().GiveWayForDescriptors()) {
      retried = true;
    } else {
      return fd;
    }
  }
}

// The kind of file that a path leads to, looked at before it is opened:
// opening a terminal or a tape device acts on it (a modem line drops, a tape
// rewinds). 0 with its mode, else the errno.
int TypeOf(int base, const char* name, mode_t& mode) {
  struct stat info {};
  if (fstatat(base, name, &info, 0) != 0) return errno;
  mode = info.st_mode;
  return 0;
}

// Fills the failure of an input that is there but is no regular file.
int RefusedNotRegular(IoFailure& failure, IoOperation operation, std::string_view stored, const std::string& host,
                      mode_t mode) {
  if (S_ISDIR(mode)) return Refused(failure, kAccessDenied, operation, stored, host, EISDIR);
  return Refused(failure, kAccessDenied, operation, stored, host, 0, kNotRegularFile);
}

// Opens the regular file at the host path: the descriptor; -1 with errno
// for a path that leads nowhere or cannot be opened; -1 with the failure
// filled for one that is no regular file.
int OpenRegular(IoOperation operation, std::string_view stored, const std::string& host, IoFailure& failure) {
  const char* name = nullptr;
  const int base = HeldLookupBase(host, name);
  mode_t mode = 0;
  const int typeError = TypeOf(base, name, mode);
  if (typeError == 0 && !S_ISREG(mode)) return RefusedNotRegular(failure, operation, stored, host, mode);
  if (typeError != 0) {
    errno = typeError;
    return -1;
  }
  return OpenForReading(host, base, name);
}

}  // namespace

// First as spelled, then, when a name on the way is missing, through the
// look-up that ignores case. One fstat gives both the kind of file and its
// length.
int HostOpenRegular(std::string_view stored, IoOperation operation, ResolvedPath& path, uint64_t& length,
                    IoFailure& failure, int& error) {
  int fd = OpenRegular(operation, stored, path.HostPath, failure);
  if (failure.Code != 0) return kNoDescriptor;
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    path = ResolveDosPath(stored, false);
    if (path.Code != 0) return Refused(failure, path.Code, operation, stored, path.HostPath, ENOENT, path.Reason);
    fd = OpenRegular(operation, stored, path.HostPath, failure);
    if (failure.Code != 0) return kNoDescriptor;
  }
  if (fd < 0) {
    error = errno;
    return kNoDescriptor;
  }
  struct stat info {};
  const int statError = fstat(fd, &info) == 0 ? 0 : errno;
  // Checked again on what was opened: the path may have changed since.
  if (statError != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    if (statError != 0) return Refused(failure, kAccessDenied, operation, stored, path.HostPath, statError);
    return RefusedNotRegular(failure, operation, stored, path.HostPath, info.st_mode);
  }
  length = static_cast<uint64_t>(info.st_size);
  return fd;
}

FileIdentity IdentityOf(const RecordFile& file) {
  struct stat info {};
  if (fstat(file.Descriptor, &info) != 0) return {};
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// As an open looks the path up: as spelled, then ignoring case. Looked up
// from the current directory, never from a held one: what counts is where
// the path leads now.
bool StillTheFile(std::string_view path, const FileIdentity& identity) {
  if (identity.Device == 0 && identity.Inode == 0) return true;
  const auto leadsThere = [&identity](const ResolvedPath& resolved) {
    struct stat info {};
    return resolved.Code == 0 && stat(resolved.HostPath.c_str(), &info) == 0 &&
           static_cast<uint64_t>(info.st_dev) == identity.Device && static_cast<uint64_t>(info.st_ino) == identity.Inode;
  };
  return leadsThere(SpelledDosPath(path)) || leadsThere(ResolveDosPath(path, false));
}

namespace {

// A read or pread that retries where a signal interrupted it (once the
// signal is honoured) and where the file reported that it would block, which
// a regular file opened with O_NONBLOCK does only under a mandatory lock:
// then the descriptor is made blocking.
template <typename Read>
ssize_t ReadRetrying(int fd, Read read) {
  for (;;) {
    const ssize_t n = read();
    if (n >= 0) return n;
    if (errno == EINTR) {
      HonourSignals();
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0 || !(flags & O_NONBLOCK) || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    } else {
      return -1;
    }
  }
}

}  // namespace

int64_t HostReadAt(int descriptor, uint64_t offset, uint8_t* into, size_t n, int& error) {
  const ssize_t got =
      ReadRetrying(descriptor, [&] { return pread(descriptor, into, n, static_cast<off_t>(offset)); });
  error = got < 0 ? errno : 0;
  return got;
}

int64_t HostRead(int descriptor, uint8_t* into, size_t n, int& error) {
  const ssize_t got = ReadRetrying(descriptor, [&] { return read(descriptor, into, n); });
  error = got < 0 ? errno : 0;
  return got;
}

int HostSeek(int descriptor, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return EINVAL;
  return lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

int HostClose(int descriptor) {
  // An interrupted close has closed the descriptor all the same.
  return close(descriptor) != 0 && errno != EINTR ? errno : 0;
}

int CodeForReplacementFailure(const ReplacementFailure& failure) {
  const int error = failure.Error;
  switch (failure.Step) {
    case ReplacementStep::Start: return error == ENOENT ? kPathNotFound : CodeForOpenError(error);
    case ReplacementStep::TemporaryDenied: return kAccessDenied;
    case ReplacementStep::Rename:
    case ReplacementStep::Remove: return error == EACCES || error == EPERM || error == EISDIR ? kAccessDenied : kDiskWriteError;
    case ReplacementStep::StickyDirectory:
    case ReplacementStep::ImmutableFile:
    case ReplacementStep::AppendOnlyFile:
    case ReplacementStep::ImmutableDirectory:
    case ReplacementStep::AppendOnlyDirectory: return kAccessDenied;
    default: return kDiskWriteError;
  }
}

bool IsDirectoryFailure(const IoFailure& failure) { return failure.SystemError == EISDIR; }

bool HostIsDirectory(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
