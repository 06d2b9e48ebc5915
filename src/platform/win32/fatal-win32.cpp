// What Windows' error codes mean to the programs. Windows keeps DOS's own
// numbers for the codes that the programs report, so those pass as they are.
#include "platform/fatal.h"
#include "platform/warnings.h"

#include "platform/win32/windows_text.h"

#include <windows.h>

#include <exception>
#include <filesystem>
#include <system_error>

// Enough for the screen, the report and the clean-up of a run that ran out
// of memory.
const size_t kMemoryForTheEnding = 256 * 1024;

// Far more than every warning a run can give.
const size_t kWarningBytes = 1024 * 1024;

int CodeForOpenError(int systemError) {
  switch (static_cast<DWORD>(systemError)) {
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyOpenFiles;
    case ERROR_HANDLE_EOF: return kDiskReadError;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return kDiskWriteError;
    default: return kAccessDenied;  // denied, shared, locked and the rest
  }
}

std::string SystemErrorText(int systemError) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // One line, without the line end and the full stop of the system's text.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' ||
                              message.back() == L'.'))
    message.pop_back();
  if (message.empty()) return "Windows error " + std::to_string(systemError);
  return Utf8FromWide(message);
}

std::string CurrentDirectoryText() {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return {};
  try {
    const std::u8string name = directory.u8string();
    return std::string(name.begin(), name.end());
  } catch (const std::exception&) {
    return {};  // a name the host cannot convert: the report goes without it
  }
}
