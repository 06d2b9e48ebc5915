// Handles of the Win32 file API as the host layer keeps them, writing all
// of a buffer to one, and the errors of a file that another program holds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string_view>

/// The most bytes that one ReadFile or WriteFile is asked to move.
constexpr DWORD kMaxChunk = 1u << 30;

/// A file's handle kept as its descriptor (Windows handles fit in 32 bits).
inline HANDLE HandleOf(int descriptor) { return LongToHandle(descriptor); }
inline int DescriptorOf(HANDLE handle) { return HandleToLong(handle); }

/// Writes all of bytes; 0, or the Windows error of the first failure (a
/// write that takes nothing is a full disk).
inline DWORD WriteAllTo(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), kMaxChunk));
    if (!WriteFile(handle, bytes.data(), chunk, &put, nullptr)) return GetLastError();
    if (put == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(put);
  }
  return 0;
}

/// The errors of a file that another program holds open or locked.
inline bool IsHeldByAnother(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
