// Names made below held directories on Windows. A held directory is open
// without delete sharing, so neither it nor a directory above it can be
// renamed or replaced while names are made below it. Each name is opened as
// it stands (FILE_FLAG_OPEN_REPARSE_POINT) and is taken only where the file
// opened is the one at that name in its held directory: the system's final
// path of the handle must be the directory's final path and the name, so a
// link or junction is seen whether the file system shows it as a reparse
// point or not (Wine shows a Unix link to a file as the file itself). A new
// file is made only where no name stands (CREATE_NEW).
#include "platform/confined_files.h"

#include "platform/win32/windows_handles.h"
#include "platform/win32/windows_text.h"

#include <windows.h>

#include <utility>

namespace {

HANDLE HandleFrom(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

NameKind KindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return NameKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NameKind::Directory;
  return NameKind::RegularFile;
}

// Where the handle's file is, as the system resolves it; empty if unknown.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Opens the name at path as it stands, with the access asked for.
HANDLE OpenAsItStands(const std::wstring& path, DWORD access, DWORD sharing) {
  return CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What the open handle is, where it must be the name in the directory whose
// final path is given: a link where it is a reparse point or lies elsewhere.
NameKind KindOfOpened(HANDLE handle, const std::wstring& directory, const std::string& name) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return NameKind::Other;
  const NameKind kind = KindOf(information.dwFileAttributes);
  if (kind == NameKind::Link || directory.empty()) return kind;
  const bool separated = directory.back() == L'\\';
  return SamePath(FinalPath(handle), directory + (separated ? L"" : L"\\") + WideFromUtf8(name)) ? kind
                                                                                                 : NameKind::Link;
}

// The final path of the directory at path; empty if it cannot be opened.
std::wstring FinalPathOfDirectory(const std::string& path) {
  const HANDLE handle = CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring final = FinalPath(handle);
  CloseHandle(handle);
  return final;
}

// Splits a host path at its last separator.
std::pair<std::string, std::string> ParentAndName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {".", path};
  return {path.substr(0, cut == 0 || path[cut - 1] == ':' ? cut + 1 : cut), path.substr(cut + 1)};
}

}  // namespace

void HeldDirectory::Release() {
  if (handle_ != -1) CloseHandle(HandleFrom(handle_));
  handle_ = -1;
}

std::string HeldDirectory::PathOf(const std::string& name) const {
  const bool separated = !path_.empty() && (path_.back() == '\\' || path_.back() == '/');
  return path_ + (separated ? "" : "\\") + name;
}

NameKind KindAtPath(const std::string& path, int& error) {
  error = 0;
  const std::wstring wide = ApiPath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD failure = GetLastError();
    if (failure != ERROR_FILE_NOT_FOUND && failure != ERROR_PATH_NOT_FOUND) error = static_cast<int>(failure);
    return NameKind::Missing;
  }
  if (KindOf(attributes) == NameKind::Link) return NameKind::Link;
  const auto [parent, name] = ParentAndName(path);
  const HANDLE handle = OpenAsItStands(wide, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (handle == INVALID_HANDLE_VALUE) return KindOf(attributes);
  const NameKind kind = KindOfOpened(handle, FinalPathOfDirectory(parent), name);
  CloseHandle(handle);
  return kind;
}

int HoldDirectory(const std::string& path, HeldDirectory& held) {
  const HANDLE handle = CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | FILE_TRAVERSE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  held = HeldDirectory();
  held.path_ = path;
  held.handle_ = reinterpret_cast<intptr_t>(handle);
  return 0;
}

int HoldSubdirectory(const HeldDirectory& parent, const std::string& name, HeldDirectory& held) {
  const std::string path = parent.PathOf(name);
  const std::wstring wide = ApiPath(path);
  if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return static_cast<int>(GetLastError());
  // The name's own attributes first: Wine shows a link to a directory as a
  // reparse point there, but not on the handle opened at it.
  if (const DWORD attributes = GetFileAttributesW(wide.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && KindOf(attributes) == NameKind::Link)
    return kLinkInTheWay;
  const HANDLE handle =
      OpenAsItStands(wide, FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | FILE_TRAVERSE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  const NameKind kind = KindOfOpened(handle, FinalPath(HandleFrom(parent.Handle())), name);
  if (kind != NameKind::Directory) {
    CloseHandle(handle);
    return kind == NameKind::Link ? kLinkInTheWay : ERROR_DIRECTORY;
  }
  held = HeldDirectory();
  held.path_ = path;
  held.handle_ = reinterpret_cast<intptr_t>(handle);
  return 0;
}

ConfinedFile::~ConfinedFile() {
  if (handle_ != -1) CloseHandle(HandleFrom(handle_));
}

int ConfinedFile::Create(const HeldDirectory& parent, const std::string& name) {
  const std::wstring path = ApiPath(parent.PathOf(name));
  const std::wstring directory = FinalPath(HandleFrom(parent.Handle()));
  // A file there is removed through a handle to it, once it is known to be
  // the name itself: removing by name would remove a link's target under
  // Wine.
  const HANDLE old = OpenAsItStands(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (old != INVALID_HANDLE_VALUE) {
    const NameKind kind = KindOfOpened(old, directory, name);
    FILE_DISPOSITION_INFO removal{TRUE};
    const DWORD error = kind == NameKind::Link                       ? static_cast<DWORD>(kLinkInTheWay)
                        : kind == NameKind::Directory                ? ERROR_ACCESS_DENIED
                        : !SetFileInformationByHandle(old, FileDispositionInfo, &removal, sizeof removal)
                            ? GetLastError()
                            : 0;
    CloseHandle(old);
    if (error != 0) return static_cast<int>(error);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return static_cast<int>(GetLastError());
  }
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A name there that cannot be opened is a link that leads nowhere.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? kLinkInTheWay : static_cast<int>(error);
  }
  handle_ = reinterpret_cast<intptr_t>(handle);
  return 0;
}

int ConfinedFile::Write(std::string_view bytes) { return static_cast<int>(WriteAllTo(HandleFrom(handle_), bytes)); }

int ConfinedFile::Close() {
  const HANDLE handle = HandleFrom(std::exchange(handle_, -1));
  return CloseHandle(handle) ? 0 : static_cast<int>(GetLastError());
}
