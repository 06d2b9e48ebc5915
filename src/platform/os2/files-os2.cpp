// Files through DOSCALLS: handles as descriptors, OS/2's error codes as
// they are. A list larger than the buffers is read a buffer at a time.
#include "platform/host_files.h"

#include "platform/files.h"
#include "platform/os2/os2_calls-os2.h"

const int kPathMissingError = kPathNotFound;
const size_t kRecordBufferBytes = 64 * 1024;
// The heap is large: a list read from its start to its end takes the usual
// buffer.
const size_t kLargestRecordBufferBytes = 64 * 1024;
const size_t kTextBufferBytes = 8 * 1024;
// A description's entry and its first lines in one read.
const size_t kByteBufferBytes = 4096;

namespace {

// DosQueryHType: the low byte of the type, 0 for a file (1 a character
// device, 2 a pipe).
constexpr os2::Ulong kFileType = 0;
// The attribute of a directory.
constexpr uint32_t kDirectoryAttribute = 0x10;
// DosSetFilePtr takes a signed 32-bit distance.
constexpr uint64_t kMaxOffset = 0x7FFFFFFF;

}  // namespace

int HostOpenRegular(std::string_view stored, IoOperation operation, ResolvedPath& path, uint64_t& length,
                    IoFailure& failure, int& error) {
  os2::FileHandle handle = 0;
  os2::Ulong action = 0;
  const os2::ApiRet opened =
      DosOpen(path.HostPath.c_str(), &handle, &action, 0, 0, os2::kOpenActionOpenIfExists | os2::kOpenActionFailIfNew,
              os2::kOpenAccessReadOnly | os2::kOpenShareDenyNone | os2::kOpenFlagsNoInherit, nullptr);
  if (opened != 0) {
    error = static_cast<int>(opened);
    return kNoDescriptor;
  }
  // A device (CON, NUL, a printer) or a pipe is no file to read.
  os2::Ulong type = 0, attributes = 0;
  const os2::ApiRet typed = DosQueryHType(handle, &type, &attributes);
  os2::Ulong end = 0, start = 0;
  os2::ApiRet sized = 0;
  if (typed == 0 && (type & 0xFF) == kFileType) {
    sized = DosSetFilePtr(handle, 0, os2::kFileEnd, &end);
    if (sized == 0) sized = DosSetFilePtr(handle, 0, os2::kFileBegin, &start);
  }
  if (typed != 0 || (type & 0xFF) != kFileType || sized != 0) {
    DosClose(handle);
    const int code = static_cast<int>(typed != 0 ? typed : sized);
    if (code != 0) return Refused(failure, kAccessDenied, operation, stored, path.HostPath, code);
    return Refused(failure, kAccessDenied, operation, stored, path.HostPath, 0, kNotRegularFile);
  }
  length = end;
  return static_cast<int>(handle);
}

int64_t HostReadAt(int descriptor, uint64_t offset, uint8_t* into, size_t n, int& error) {
  if (offset > kMaxOffset) return 0;  // beyond what DosSetFilePtr reaches: the file's end
  os2::Ulong position = 0;
  if (const os2::ApiRet moved =
          DosSetFilePtr(static_cast<os2::FileHandle>(descriptor), static_cast<int32_t>(offset), os2::kFileBegin, &position);
      moved != 0) {
    error = static_cast<int>(moved);
    return -1;
  }
  return HostRead(descriptor, into, n, error);
}

int64_t HostRead(int descriptor, uint8_t* into, size_t n, int& error) {
  os2::Ulong read = 0;
  if (const os2::ApiRet result = DosRead(static_cast<os2::FileHandle>(descriptor), into, static_cast<os2::Ulong>(n), &read);
      result != 0) {
    error = static_cast<int>(result);
    return -1;
  }
  return read;
}

int HostSeek(int descriptor, uint64_t offset) {
  // Beyond what DosSetFilePtr reaches is the file's end.
  os2::Ulong position = 0;
  return static_cast<int>(DosSetFilePtr(static_cast<os2::FileHandle>(descriptor),
                                        static_cast<int32_t>(offset > kMaxOffset ? kMaxOffset : offset),
                                        os2::kFileBegin, &position));
}

int HostClose(int descriptor) { return static_cast<int>(DosClose(static_cast<os2::FileHandle>(descriptor))); }

// A step's OS/2 code is the code itself (101 for a disk that took less
// than it was given).
int CodeForReplacementFailure(const ReplacementFailure& failure) { return failure.Error; }

bool IsDirectoryFailure(const IoFailure&) { return false; }

bool HostIsDirectory(const std::string& hostPath) {
  uint8_t status[os2::kFileStatusBytes] = {};
  if (DosQueryPathInfo(hostPath.c_str(), os2::kStandardInformation, status, sizeof status) != 0) return false;
  return (status[os2::kFileAttributesAt] & kDirectoryAttribute) != 0;
}

// OS/2 tells no identity of a file.
FileIdentity IdentityOf(const RecordFile&) { return {}; }
bool StillTheFile(std::string_view, const FileIdentity&) { return true; }
