// Files through the Win32 file API. A file's handle is kept as its
// descriptor (Windows handles fit in 32 bits: HandleToLong).
#include "platform/host_files.h"

#include "platform/files.h"
#include "platform/win32/windows_handles.h"
#include "platform/win32/windows_text.h"

#include <windows.h>

#include <algorithm>

const int kPathMissingError = ERROR_PATH_NOT_FOUND;
const size_t kRecordBufferBytes = 128 * 1024;
const size_t kLargestRecordBufferBytes = 128 * 1024;
const size_t kTextBufferBytes = 64 * 1024;
const size_t kByteBufferBytes = 4096;

namespace {

bool IsDirectory(const std::string& hostPath) {
  const DWORD attributes = GetFileAttributesW(ApiPath(hostPath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Others may go on reading, writing or renaming it meanwhile, as the
// board's own programs expect. The file system matches names ignoring case,
// so the path as spelled is the only one to try. A directory is access
// denied, as Windows says; a device or a pipe is refused as not a regular
// file.
int HostOpenRegular(std::string_view stored, IoOperation operation, ResolvedPath& path, uint64_t& length,
                    IoFailure& failure, int& error) {
  const std::wstring wide = ApiPath(path.HostPath);
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(GetLastError());
    return kNoDescriptor;
  }
  LARGE_INTEGER size{};
  const DWORD type = GetFileType(handle);
  const DWORD sizeError = type == FILE_TYPE_DISK && !GetFileSizeEx(handle, &size) ? GetLastError() : 0;
  if (type != FILE_TYPE_DISK || sizeError != 0) {
    CloseHandle(handle);
    if (sizeError != 0) return Refused(failure, kAccessDenied, operation, stored, path.HostPath, static_cast<int>(sizeError));
    return Refused(failure, kAccessDenied, operation, stored, path.HostPath, 0, kNotRegularFile);
  }
  length = static_cast<uint64_t>(size.QuadPart);
  return DescriptorOf(handle);
}

namespace {

// Reads up to n bytes, at the offset given or else from the file's
// position: how many, 0 at the end (of a pipe too), -1 with the error.
int64_t ReadChunk(int descriptor, OVERLAPPED* at, uint8_t* into, size_t n, int& error) {
  DWORD got = 0;
  error = 0;
  if (!ReadFile(HandleOf(descriptor), into, static_cast<DWORD>(std::min<size_t>(n, kMaxChunk)), &got, at)) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_HANDLE_EOF || (at == nullptr && failure == ERROR_BROKEN_PIPE)) return 0;
    error = static_cast<int>(failure);
    return -1;
  }
  return got;
}

}  // namespace

int64_t HostReadAt(int descriptor, uint64_t offset, uint8_t* into, size_t n, int& error) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ReadChunk(descriptor, &at, into, n, error);
}

int64_t HostRead(int descriptor, uint8_t* into, size_t n, int& error) {
  return ReadChunk(descriptor, nullptr, into, n, error);
}

int HostSeek(int descriptor, uint64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(HandleOf(descriptor), to, nullptr, FILE_BEGIN) ? 0 : static_cast<int>(GetLastError());
}

int HostClose(int descriptor) {
  return CloseHandle(HandleOf(descriptor)) ? 0 : static_cast<int>(GetLastError());
}

// A bulletin that another program held open too long is access denied.
int CodeForReplacementFailure(const ReplacementFailure& failure) {
  const DWORD error = static_cast<DWORD>(failure.Error);
  switch (failure.Step) {
    case ReplacementStep::Start: return error == ERROR_FILE_NOT_FOUND ? kPathNotFound : CodeForOpenError(failure.Error);
    case ReplacementStep::TemporaryDenied: return kAccessDenied;
    case ReplacementStep::Rename:
    case ReplacementStep::Remove: return IsHeldByAnother(error) ? kAccessDenied : kDiskWriteError;
    case ReplacementStep::ReadOnlyFile: return kAccessDenied;
    default: return kDiskWriteError;
  }
}

bool IsDirectoryFailure(const IoFailure& failure) {
  return static_cast<DWORD>(failure.SystemError) == ERROR_ACCESS_DENIED && IsDirectory(failure.HostPath);
}

bool HostIsDirectory(const std::string& hostPath) { return IsDirectory(hostPath); }

namespace {

// The volume's serial number and the file's index: what tells files apart.
FileIdentity IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return {};
  return {information.dwVolumeSerialNumber,
          uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

}  // namespace

FileIdentity IdentityOf(const RecordFile& file) { return IdentityOfHandle(HandleOf(file.Descriptor)); }

// The file system matches names ignoring case: the path as spelled is the
// only one to try. Opened for no access at all, which any sharing allows.
bool StillTheFile(std::string_view path, const FileIdentity& identity) {
  if (identity.Device == 0 && identity.Inode == 0) return true;
  const ResolvedPath resolved = SpelledDosPath(path);
  if (resolved.Code != 0) return false;
  const HANDLE handle = CreateFileW(ApiPath(resolved.HostPath).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const FileIdentity now = IdentityOfHandle(handle);
  CloseHandle(handle);
  return now.Device == identity.Device && now.Inode == identity.Inode;
}
