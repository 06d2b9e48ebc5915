// Whole files through the Win32 file API; the paths are UTF-8, as the
// command line gives them.
#include "platform/whole_files.h"

#include "platform/fatal.h"
#include "platform/win32/windows_handles.h"
#include "platform/win32/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

std::string Reason(DWORD error) { return SystemErrorText(static_cast<int>(error)); }

}  // namespace

// Returns an empty string on success, otherwise the system's error text. At most maxBytes are read
// and longer input is cut without an error, so a result of exactly maxBytes may have had more
// behind it.
std::string ReadWholeInput(const std::string& path, bool fromStandardInput, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (!fromStandardInput) {
    handle = CreateFileW(ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Reason(GetLastError());
  }
  bytes.resize(maxBytes);
  size_t got = 0;
  DWORD error = 0;
  while (got < bytes.size()) {
    DWORD part = 0;
    // ReadFile counts in a DWORD, so each request is capped. A pipe may also give less than was
    // asked, hence the loop.
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, kMaxChunk));
    if (!ReadFile(handle, bytes.data() + got, ask, &part, nullptr)) {
      error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) error = 0;  // the writer's end
      break;
    }
    // A read that succeeds with no bytes is the end of a disk file.
    if (part == 0) break;
    got += part;
  }
  // Standard input belongs to the process and stays open; only a handle opened here is closed.
  if (!fromStandardInput) CloseHandle(handle);
  // After an error the part already read is dropped, so the caller never gets half a file along
  // with a reason.
  bytes.resize(error == 0 ? got : 0);
  bytes.shrink_to_fit();
  return error == 0 ? std::string() : Reason(error);
}

// The conversion applies the daylight saving rule for the file's own date, not today's. On failure
// time is left untouched.
bool ReadModificationTime(const std::string& path, LocalTime& time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  SYSTEMTIME utc{}, local{};
  FILETIME localFile{};
  if (!GetFileAttributesExW(ApiPath(path).c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &localFile))
    return false;
  // File times count 100 ns; the offset is the local time less UTC, both
  // cut to the same whole second.
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kSecondsPerMinute = 60;
  // SYSTEMTIME keeps only milliseconds, so the finer ticks lost on the way to local time must not
  // reach the difference.
  const auto seconds = [](const FILETIME& t) {
    return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / kTicksPerSecond);
  };
  // The offset is in minutes, negative west of UTC: 14:30:05 local for 12:30:05 UTC gives 7200 /
  // 60 = 120.
  time = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
          static_cast<int>((seconds(localFile) - seconds(data.ftLastWriteTime)) / kSecondsPerMinute)};
  return true;
}

std::string WriteWholeToStandardOutput(std::string_view bytes) {
  // Text still in stdio's buffer must go out before bytes written straight to the handle, or the
  // order would be reversed.
  std::fflush(stdout);
  if (const DWORD error = WriteAllTo(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) return Reason(error);
  return {};
}

// The colon counts as a separator, so "C:X.FA" gives "X.FA"; a path ending in a separator gives an
// empty name. The result points into the caller's text.
std::string_view FileNameOf(std::string_view path) {
  const size_t separator = path.find_last_of("/\\:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Compares volume serial number and file index rather than names, so another spelling or a hard
// link still matches. Whatever cannot be opened or queried counts as a different file.
bool StandardInputReads(const std::string& path) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr || GetFileType(input) != FILE_TYPE_DISK) return false;
  const HANDLE led = CreateFileW(ApiPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (led == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const bool same = GetFileInformationByHandle(input, &a) && GetFileInformationByHandle(led, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(led);
  return same;
}
