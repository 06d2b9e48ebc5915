// The viewer's input and outputs through the Win32 file API. Its paths are
// the user's own (UTF-8 here, as the command line gives them).
#include "viewer/output_file.h"

#include "platform/fatal.h"
#include "platform/windows_text.h"

#include <windows.h>

#include <vector>

namespace {

constexpr DWORD kReadChunk = 64 * 1024;

std::string Reason(DWORD error) { return SystemErrorText(static_cast<int>(error)); }

// Keeps the temporary file in the target's own directory, so that the final move is a rename
// within it. Path "out\a.html", process 42 and attempt 0 give "out\.a.html.42-0".
std::string TemporaryName(const std::string& path, unsigned attempt) {
  const size_t separator = path.find_last_of("\\/");
  const std::string directory = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  return directory + "." + name + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
}

}  // namespace

std::string FileBaseName(const std::string& path) {
  // The colon counts as a separator too, so "C:a.ans" gives "a.ans". A path that ends in a
  // separator gives an empty name.
  const size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ReadInputFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const HANDLE handle = CreateFileW(ApiPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Reason(GetLastError());
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, chunk.data(), kReadChunk, &got, nullptr)) {
      // Fetched before CloseHandle, which may change the last error. What was read so far is then
      // dropped, so a failed read leaves bytes empty.
      const DWORD error = GetLastError();
      CloseHandle(handle);
      bytes.clear();
      return Reason(error);
    }
    // A successful read of zero bytes is the end of the file.
    if (got == 0) break;
    bytes.append(chunk.data(), got);
  }
  CloseHandle(handle);
  return {};
}

std::string WriteOutputFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Reason(ERROR_FILE_NOT_FOUND);
  std::wstring temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = ApiPath(TemporaryName(path, attempt));
    // CREATE_NEW fails when the name is taken, so an existing file is not overwritten and the next
    // number is tried. Other errors end the search at once, and so does a clash at attempt 100,
    // the 101st name.
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100))
      return Reason(GetLastError());
  }
  DWORD error = 0;
  for (size_t done = 0; error == 0 && done < bytes.size();) {
    DWORD put = 0;
    // WriteFile may take fewer bytes than it was given, so done moves on by put. Success with
    // nothing written counts as a full disk, or the loop would not end.
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr))
      error = GetLastError();
    else if (put == 0)
      error = ERROR_DISK_FULL;
    done += put;
  }
  // The data is flushed and the handle closed before the move: the file was opened without
  // sharing, so it could not be renamed while open.
  if (error == 0 && !FlushFileBuffers(handle)) error = GetLastError();
  // CloseHandle runs even after an error, but its own error counts only when there was none
  // before.
  if (!CloseHandle(handle) && error == 0) error = GetLastError();
  if (error == 0 && !MoveFileExW(temporary.c_str(), ApiPath(path).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != 0) {
    // The target is touched only by the move, so after an earlier failure it is still as it was
    // and just the temporary file has to go.
    DeleteFileW(temporary.c_str());
    return Reason(error);
  }
  return {};
}
