// Files through the Win32 file API. A file's handle is kept as its
// descriptor (Windows handles fit in 32 bits: HandleToLong).
#include "platform/host_files.h"

#include "platform/dos_path.h"
#include "platform/messages.h"
#include "platform/windows_handles.h"
#include "platform/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace {

bool IsDirectory(const std::string& hostPath) {
  const DWORD attributes = GetFileAttributesW(ApiPath(hostPath).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

const int kPathMissingError = ERROR_PATH_NOT_FOUND;

// Others may go on reading,
// writing or renaming it meanwhile, as the board's own programs expect. The
// file system matches names ignoring case, so the path as spelled is the
// only one to try. A directory is access denied, as Windows says; a device
// or a pipe is refused as not a regular file.
int HostOpenExisting(std::string_view stored, IoOperation operation, std::string& hostPath, uint64_t& length) {
  const ResolvedPath path = SpelledDosPath(stored);
  if (path.Code != 0) FailIo(path.Code, operation, stored, path.HostPath, 0, path.Reason);
  const std::wstring wide = ApiPath(path.HostPath);
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && IsDirectory(path.HostPath))
      FailIo(kAccessDenied, operation, stored, path.HostPath, static_cast<int>(error));
    FailIo(CodeForOpenError(static_cast<int>(error)), operation, stored, path.HostPath, static_cast<int>(error));
  }
  LARGE_INTEGER size{};
  const DWORD type = GetFileType(handle);
  const DWORD sizeError = type == FILE_TYPE_DISK && !GetFileSizeEx(handle, &size) ? GetLastError() : 0;
  if (type != FILE_TYPE_DISK || sizeError != 0) {
    CloseHandle(handle);
    if (sizeError != 0) FailIo(kAccessDenied, operation, stored, path.HostPath, static_cast<int>(sizeError));
    FailIo(kAccessDenied, operation, stored, path.HostPath, 0, kNotRegularFile);
  }
  hostPath = std::move(path.HostPath);
  length = static_cast<uint64_t>(size.QuadPart);
  return DescriptorOf(handle);
}

namespace {

// Reads up to n bytes at offset; 0 at the end of the file, -1 with the
// error on failure.
int64_t ReadAt(HANDLE handle, uint64_t offset, uint8_t* into, size_t n, DWORD& error) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  error = 0;
  if (!ReadFile(handle, into, static_cast<DWORD>(std::min<size_t>(n, kMaxChunk)), &got, &at)) {
    error = GetLastError();
    if (error == ERROR_HANDLE_EOF) {
      error = 0;
      return 0;
    }
    return -1;
  }
  return got;
}

}  // namespace

int64_t HostReadAt(int descriptor, uint64_t offset, uint8_t* into, size_t n, int& error) {
  DWORD failure = 0;
  const int64_t got = ReadAt(HandleOf(descriptor), offset, into, n, failure);
  error = static_cast<int>(failure);
  return got;
}

int64_t HostRead(int descriptor, uint8_t* into, size_t n, int& error) {
  DWORD got = 0;
  error = 0;
  if (!ReadFile(HandleOf(descriptor), into, static_cast<DWORD>(std::min<size_t>(n, kMaxChunk)), &got, nullptr)) {
    const DWORD failure = GetLastError();
    if (failure == ERROR_HANDLE_EOF || failure == ERROR_BROKEN_PIPE) return 0;
    error = static_cast<int>(failure);
    return -1;
  }
  return got;
}

int HostClose(int descriptor) {
  return CloseHandle(HandleOf(descriptor)) ? 0 : static_cast<int>(GetLastError());
}

// A bulletin that another program held open too long is access denied.
int CodeForReplacementFailure(const ReplacementFailure& failure) {
  const DWORD error = static_cast<DWORD>(failure.Error);
  switch (failure.Step) {
    case ReplacementStep::Start: return error == ERROR_FILE_NOT_FOUND ? kPathNotFound : CodeForOpenError(failure.Error);
    case ReplacementStep::Rename:
      return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                 ? kAccessDenied
                 : kDiskWriteError;
    default: return kDiskWriteError;
  }
}

bool IsDirectoryFailure(const IoFailure& failure) {
  return static_cast<DWORD>(failure.SystemError) == ERROR_ACCESS_DENIED && IsDirectory(failure.HostPath);
}
