// Replacing a file safely on Windows. The new version is written to a
// temporary file beside the old one, flushed to the disk and moved over the
// old one (MoveFileExW, replace-existing and write-through). The run holds
// its temporary file open for as long as it writes it; another run tells a
// live temporary file from a stale one by opening it for itself alone,
// which fails while any handle is open. A file's handle is kept in the
// Descriptor field (Windows handles fit in 32 bits: HandleToLong).
#include "platform/file_replacement.h"

#include "platform/fatal.h"
#include "platform/signals.h"
#include "platform/win32/windows_handles.h"
#include "platform/win32/windows_text.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cwchar>
#include <iterator>
#include <vector>

namespace {

// A name on NTFS and FAT has at most 255 UTF-16 units; as many bytes of
// UTF-8 never hold more.
constexpr size_t kNameMax = 255;
constexpr char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// A new temporary name is tried when another run took the one just made.
constexpr int kCreateAttempts = 100;
// How long a target that another program holds open (the board showing
// the bulletin to a caller) may keep the new version from its place.
constexpr ULONGLONG kHeldTargetWaitMilliseconds = 2000;
constexpr DWORD kHeldTargetPause = 50;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The temporary file being written, kept where the console control handler
// (which runs on a thread of its own) can find it.
wchar_t ActiveTemporary[32768];
std::atomic<bool> HaveActiveTemporary{false};

void SetActiveTemporary(const std::wstring& path) {
  HaveActiveTemporary = false;
  if (path.empty() || path.size() >= std::size(ActiveTemporary)) return;
  std::wmemcpy(ActiveTemporary, path.data(), path.size());
  ActiveTemporary[path.size()] = L'\0';
  HaveActiveTemporary = true;
}

int LastError() { return static_cast<int>(GetLastError()); }

// The part of path up to and including its last separator ("" when none;
// "C:" for "C:NAME").
std::string PrefixOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
}

std::string NameOf(const std::string& path) { return path.substr(PrefixOf(path).size()); }

std::string RandomPart() {
  static std::atomic<unsigned> counter{0};
  uint64_t mix = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
                 (static_cast<uint64_t>(++counter) * 0x9E3779B97F4A7C15ull);
  LARGE_INTEGER ticks{};
  QueryPerformanceCounter(&ticks);
  mix ^= static_cast<uint64_t>(ticks.QuadPart) * 0xBF58476D1CE4E5B9ull;
  std::string part;
  for (size_t i = 0; i < kRandomPart.size(); ++i, mix /= std::size(kRandomLetters) - 1)
    part += kRandomLetters[mix % (std::size(kRandomLetters) - 1)];
  return part;
}

// Delete sharing lets the control handler remove the file while it is
// still open, should the program be ended half-way; opening it for itself
// alone fails for any other run while this handle is open.
int CreateTemporary(FileReplacement& file, const std::string& prefix, const std::string& name) {
  const std::string pattern = TemporaryNameFor(name, kNameMax);
  const std::string lead = pattern.substr(0, pattern.size() - kRandomPart.size());
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string temporary = prefix + lead + RandomPart();
    const std::wstring wide = ApiPath(temporary);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return static_cast<int>(error);
    }
    file.Descriptor = DescriptorOf(handle);
    file.TemporaryPath = temporary;
    SetActiveTemporary(wide);
    return 0;
  }
  return ERROR_FILE_EXISTS;
}

// The temporary files of earlier runs for the same name that no live run
// holds open: each opened for this run alone and deleted as it closes.
void RemoveStaleTemporaries(const std::string& prefix, const std::string& pattern, const std::string& own) {
  const std::string lead = pattern.substr(0, pattern.size() - kRandomPart.size());
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(ApiPath(prefix + lead + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string entry = Utf8FromWide(found.cFileName);
    if (entry == own || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryNameOf(entry, pattern))
      continue;
    const HANDLE stale = CreateFileW(ApiPath(prefix + entry).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (stale != INVALID_HANDLE_VALUE) CloseHandle(stale);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// An existing file that is no file on a disk (a device such as NUL, a
// pipe) is written directly; INVALID_HANDLE_VALUE for anything else. A
// symbolic link is opened itself, never followed, and so is replaced.
HANDLE OpenDirect(const std::string& path) {
  const HANDLE handle = CreateFileW(ApiPath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (GetFileType(handle) != FILE_TYPE_DISK) return handle;
  CloseHandle(handle);
  return INVALID_HANDLE_VALUE;
}

// The file's volume and index, or the full path in upper case where there
// is no such file (yet).
std::wstring FileIdentity(const std::string& path) {
  const std::wstring wide = ApiPath(path.empty() ? std::string(".") : path);
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (known)
      return L"file:" + std::to_wstring(info.dwVolumeSerialNumber) + L":" + std::to_wstring(info.nFileIndexHigh) +
             L":" + std::to_wstring(info.nFileIndexLow);
  }
  std::vector<wchar_t> full(32768);
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  std::wstring name = length > 0 && length < full.size() ? std::wstring(full.data(), length) : wide;
  if (!name.empty()) CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return L"name:" + name;
}

}  // namespace

// Windows keeps no owner, group or mode bits to hand on: the new version
// takes the permissions that its folder gives a new file.
ReplacementFailure StartReplacement(FileReplacement& file, const std::string& path, ReplacedName name) {
  BeginReplacement(file, path);
  file.Trial = name == ReplacedName::Trial;
  if (path.empty()) return {ReplacementStep::Start, ERROR_PATH_NOT_FOUND};

  if (name == ReplacedName::Output) {
    const HANDLE direct = OpenDirect(path);
    if (direct != INVALID_HANDLE_VALUE) {
      file.Descriptor = DescriptorOf(direct);
      file.Direct = true;
      file.NameTaken = true;
      return {};
    }
  }

  const DWORD attributes = GetFileAttributesW(ApiPath(file.TargetPath).c_str());
  file.NameTaken = attributes != INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {ReplacementStep::Start, ERROR_ACCESS_DENIED};
  // Windows replaces no read-only file (MoveFileExW is denied, after the
  // wait for a file held open): refused before anything is made, the same
  // under Wine, which would replace it.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return {ReplacementStep::ReadOnlyFile, ERROR_ACCESS_DENIED};

  const std::string prefix = PrefixOf(file.TargetPath);
  const std::string targetName = NameOf(file.TargetPath);
  if (targetName.empty()) return {ReplacementStep::Start, ERROR_PATH_NOT_FOUND};
  if (WideFromUtf8(targetName).size() > kNameMax) return {ReplacementStep::Start, ERROR_FILENAME_EXCED_RANGE};
  if (const int error = CreateTemporary(file, prefix, targetName))
    return {error == ERROR_ACCESS_DENIED ? ReplacementStep::TemporaryDenied : ReplacementStep::Start, error};
  if (name != ReplacedName::Trial)
    RemoveStaleTemporaries(prefix, TemporaryNameFor(targetName, kNameMax), NameOf(file.TemporaryPath));
  return {};
}

ReplacementFailure WriteReplacement(FileReplacement& file, std::string_view bytes) {
  if (const DWORD error = WriteAllTo(HandleOf(file.Descriptor), bytes))
    return {ReplacementStep::Write, static_cast<int>(error)};
  return {};
}

ReplacementFailure FinishReplacement(FileReplacement& file) {
  if (file.Descriptor == -1) return {};
  const HANDLE handle = HandleOf(file.Descriptor);
  if (file.Direct) {
    file.Descriptor = -1;
    if (!CloseHandle(handle)) return {ReplacementStep::Close, LastError()};
    return {};
  }
  if (!FlushFileBuffers(handle)) return {ReplacementStep::Sync, LastError()};
  // A Ctrl-C or a Ctrl-Break that came while the file was written ends the
  // run before the new version replaces the old one.
  HonourSignals();
  // A trial is deleted while its handle is open, so that no other run
  // takes it for a stale file meanwhile; it goes as the handle closes.
  if (file.Trial) {
    if (!DeleteFileW(ApiPath(file.TemporaryPath).c_str())) return {ReplacementStep::Remove, LastError()};
    SetActiveTemporary({});
    file.TemporaryPath.clear();
    CloseHandle(handle);
    file.Descriptor = -1;
    return {};
  }
  // A target that someone holds open without delete sharing cannot be
  // replaced: wait a little for them to let go, then give up with the old
  // one intact. The temporary file stays open meanwhile, so that no other
  // run takes it for a stale one.
  const std::wstring from = ApiPath(file.TemporaryPath);
  const std::wstring to = ApiPath(file.TargetPath);
  const ULONGLONG deadline = GetTickCount64() + kHeldTargetWaitMilliseconds;
  while (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (!IsHeldByAnother(error) || GetTickCount64() >= deadline) return {ReplacementStep::Rename, static_cast<int>(error)};
    Sleep(kHeldTargetPause);
    HonourSignals();
  }
  SetActiveTemporary({});
  file.TemporaryPath.clear();
  // The data is on the disk already, so a late error changes nothing.
  CloseHandle(handle);
  file.Descriptor = -1;
  return {};
}

void AbandonReplacement(FileReplacement& file) {
  if (file.Descriptor != -1) CloseHandle(HandleOf(file.Descriptor));
  file.Descriptor = -1;
  if (!file.TemporaryPath.empty()) {
    DeleteFileW(ApiPath(file.TemporaryPath).c_str());
    file.TemporaryPath.clear();
    SetActiveTemporary({});
  }
}

int DescriptorNamedBy(const std::string&) { return -1; }

bool MayBeTheSameFile(const std::string& a, const std::string& b) { return FileIdentity(a) == FileIdentity(b); }

// Safe from the control handler's thread: the file was opened with delete
// sharing, and it goes once the program's handle closes as the program ends.
void RemoveActiveTemporaryFile() {
  if (HaveActiveTemporary) DeleteFileW(ActiveTemporary);
}
