// Record and text files through the Win32 file API. A file's handle is kept
// in the Descriptor field (Windows handles fit in 32 bits: HandleToLong).
#include "platform/files.h"

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr size_t kRecordBufferBytes = 128 * 1024;
constexpr size_t kByteFileBufferBytes = 4096;
constexpr size_t kTextBufferBytes = 64 * 1024;
constexpr char kCtrlZ = 26;
constexpr size_t kTemporaryStemLength = 200;
// How long the bulletin may be held open by someone else (the board
// showing it to a caller) before its replacement fails.
constexpr ULONGLONG kReplaceRetryMilliseconds = 2000;
constexpr DWORD kReplaceRetryPause = 50;
constexpr DWORD kMaxChunk = 1u << 30;  // one ReadFile / WriteFile at most

// The temporary file being written, kept where the console control handler
// (which runs on a thread of its own) can find it.
wchar_t ActiveTemporary[32768];
std::atomic<bool> HaveActiveTemporary{false};

void SetActiveTemporary(const std::wstring& path) {
  HaveActiveTemporary = false;
  const size_t n = std::min(path.size(), std::size(ActiveTemporary) - 1);
  std::wmemcpy(ActiveTemporary, path.data(), n);
  ActiveTemporary[n] = L'\0';
  HaveActiveTemporary = !path.empty();
}

HANDLE HandleOf(int descriptor) { return LongToHandle(descriptor); }
int DescriptorOf(HANDLE handle) { return HandleToLong(handle); }

[[noreturn]] void Fail(int code, IoOperation operation, std::string_view stored, const std::string& host,
                       DWORD systemError, std::string reason = {}) {
  IoFailure failure;
  failure.Code = code;
  failure.Operation = operation;
  failure.StoredPath = std::string(stored);
  failure.HostPath = host;
  failure.SystemError = static_cast<int>(systemError);
  failure.Reason = std::move(reason);
  FatalIoError(failure);
}

bool IsHeldByAnother(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Opens an existing file for reading; others may go on reading, writing or
// renaming it meanwhile, as the board's own programs expect.
int OpenExisting(std::string_view stored, IoOperation operation, std::string& hostPath, uint64_t& length) {
  const ResolvedPath path = ResolveDosPath(stored, false);
  if (path.Code != 0) Fail(path.Code, operation, stored, path.HostPath, 0, path.Reason);
  const HANDLE handle = CreateFileW(ApiPath(path.HostPath).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Fail(CodeForOpenError(static_cast<int>(error)), operation, stored, path.HostPath, error);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    Fail(kAccessDenied, operation, stored, path.HostPath, error);
  }
  hostPath = path.HostPath;
  length = static_cast<uint64_t>(size.QuadPart);
  return DescriptorOf(handle);
}

// Reads up to n bytes at offset; 0 at the end of the file.
size_t ReadAt(HANDLE handle, uint64_t offset, uint8_t* into, size_t n, DWORD& error) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  error = 0;
  if (!ReadFile(handle, into, static_cast<DWORD>(std::min<size_t>(n, kMaxChunk)), &got, &at)) {
    error = GetLastError();
    if (error == ERROR_HANDLE_EOF) error = 0;
    return 0;
  }
  return got;
}

void ReserveRecordBuffer(RecordFile& file, size_t size) {
  const size_t have = file.BufferEnd - file.BufferStart;
  if (file.BufferSize < size) {
    std::unique_ptr<uint8_t[]> larger(new uint8_t[size]);
    if (have > 0) std::memcpy(larger.get(), file.Buffer.get() + file.BufferStart, have);
    file.Buffer = std::move(larger);
    file.BufferSize = size;
  } else if (have > 0) {
    std::memmove(file.Buffer.get(), file.Buffer.get() + file.BufferStart, have);
  }
  file.BufferStart = 0;
  file.BufferEnd = have;
}

// Makes at least `need` bytes available in the buffer, unless the file ends
// first; returns whether they are there.
bool FillRecordBuffer(RecordFile& file, size_t need) {
  if (file.BufferEnd - file.BufferStart >= need) return true;
  ReserveRecordBuffer(file, need);
  while (file.BufferEnd < need) {
    const uint64_t offset = file.Position + file.BufferEnd;
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    DWORD error = 0;
    const size_t n = ReadAt(HandleOf(file.Descriptor), offset, file.Buffer.get() + file.BufferEnd,
                            file.BufferSize - file.BufferEnd, error);
    if (error != 0) Fail(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, error);
    if (n == 0) return false;
    file.BufferEnd += n;
  }
  return true;
}

void Consume(RecordFile& file, size_t n) {
  file.BufferStart += n;
  file.Position += n;
}

bool FillTextBuffer(TextFile& file) {
  if (file.BufferStart < file.BufferEnd) return true;
  if (file.SourceEnded) return false;
  DWORD got = 0;
  if (!ReadFile(HandleOf(file.Descriptor), file.Buffer.data(), static_cast<DWORD>(file.Buffer.size()), &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE)
      Fail(kDiskReadError, IoOperation::ReadText, file.StoredPath, file.HostPath, error);
    got = 0;
  }
  file.BufferStart = 0;
  file.BufferEnd = got;
  if (got == 0) file.SourceEnded = true;
  return got > 0;
}

void FlushText(TextFile& file) {
  size_t done = 0;
  while (done < file.BufferEnd) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(file.BufferEnd - done, kMaxChunk));
    if (!WriteFile(HandleOf(file.Descriptor), file.Buffer.data() + done, chunk, &put, nullptr))
      Fail(kDiskWriteError, IoOperation::WriteText, file.StoredPath, file.HostPath, GetLastError());
    if (put == 0) Fail(kDiskWriteError, IoOperation::WriteText, file.StoredPath, file.HostPath, ERROR_DISK_FULL);
    done += put;
  }
  file.BufferEnd = 0;
}

void DiscardTemporary(TextFile& file) {
  if (file.Descriptor != -1) CloseHandle(HandleOf(file.Descriptor));
  file.Descriptor = -1;
  if (!file.TemporaryPath.empty()) DeleteFileW(ApiPath(file.TemporaryPath).c_str());
  file.TemporaryPath.clear();
  SetActiveTemporary({});
}

size_t LastSeparator(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  if (at != std::string::npos) return at;
  return path.size() >= 2 && path[1] == ':' ? 1 : std::string::npos;  // "C:NAME"
}

// A name for the temporary file beside the bulletin that is not taken yet
// (the caller creates it with CREATE_NEW and asks again if it was).
std::string TemporaryName(const std::string& hostPath, unsigned attempt) {
  const size_t separator = LastSeparator(hostPath);
  const std::string directory = separator == std::string::npos ? "" : hostPath.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? hostPath : hostPath.substr(separator + 1);
  const unsigned long long mix =
      (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^ GetTickCount64() ^ (attempt * 2654435761u);
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  unsigned long long rest = mix;
  for (int i = 0; i < 6; ++i, rest /= 36) suffix += kLetters[rest % 36];
  return directory + "." + name.substr(0, kTemporaryStemLength) + "." + suffix;
}

}  // namespace

RecordFile::~RecordFile() { CloseQuietly(*this); }

void CloseQuietly(RecordFile& file) {
  if (file.Descriptor != -1) CloseHandle(HandleOf(file.Descriptor));
  file.Descriptor = -1;
}

void OpenRecordFile(RecordFile& file, std::string_view path, size_t recordSize) {
  CloseQuietly(file);
  file.StoredPath = std::string(path);
  file.RecordSize = std::max<size_t>(recordSize, 1);
  file.Descriptor = OpenExisting(path, IoOperation::OpenRecordFile, file.HostPath, file.Length);
  size_t capacity = file.RecordSize == 1 ? kByteFileBufferBytes
                                         : std::max<size_t>(1, kRecordBufferBytes / file.RecordSize) * file.RecordSize;
  if (file.Length < capacity) capacity = std::max<size_t>(file.RecordSize, static_cast<size_t>(file.Length));
  file.Position = 0;
  file.BufferStart = file.BufferEnd = 0;
  ReserveRecordBuffer(file, capacity);
}

void CloseFile(RecordFile& file) {
  if (file.Descriptor == -1) return;
  const HANDLE handle = HandleOf(file.Descriptor);
  file.Descriptor = -1;
  if (!CloseHandle(handle)) Fail(kDiskReadError, IoOperation::CloseFile, file.StoredPath, file.HostPath, GetLastError());
}

uint64_t RecordCount(const RecordFile& file) { return file.Length / file.RecordSize; }

void SeekRecord(RecordFile& file, uint64_t n) {
  const uint64_t limit = static_cast<uint64_t>(INT64_MAX) / file.RecordSize;
  file.Position = n > limit ? static_cast<uint64_t>(INT64_MAX) : n * file.RecordSize;
  file.BufferStart = file.BufferEnd = 0;
}

std::span<const uint8_t> ReadRecord(RecordFile& file) {
  if (!FillRecordBuffer(file, file.RecordSize))
    Fail(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
  std::span<const uint8_t> record(file.Buffer.get() + file.BufferStart, file.RecordSize);
  Consume(file, file.RecordSize);
  return record;
}

void ReadBlock(RecordFile& file, uint8_t* into, size_t n) {
  if (ReadBlockCounted(file, into, n) != n)
    Fail(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
}

size_t ReadBlockCounted(RecordFile& file, uint8_t* into, size_t n) {
  size_t done = 0;
  while (done < n) {
    const size_t chunk = std::max<size_t>(1, std::min(n - done, file.BufferSize / file.RecordSize)) * file.RecordSize;
    FillRecordBuffer(file, chunk);
    const size_t records = std::min(chunk, file.BufferEnd - file.BufferStart) / file.RecordSize;
    if (records == 0) break;
    std::memcpy(into + done * file.RecordSize, file.Buffer.get() + file.BufferStart, records * file.RecordSize);
    Consume(file, records * file.RecordSize);
    done += records;
  }
  return done;
}

TextFile::~TextFile() {
  if (Writing) {
    DiscardTemporary(*this);
  } else if (Descriptor != -1) {
    CloseHandle(HandleOf(Descriptor));
  }
}

bool TryOpenText(TextFile& file, std::string_view path) {
  try {
    OpenText(file, path);
    return true;
  } catch (const ProgramEnd&) {
    ClearPendingFailure();
    return false;
  }
}

void OpenText(TextFile& file, std::string_view path) {
  file.StoredPath = std::string(path);
  file.Writing = false;
  uint64_t length = 0;
  file.Descriptor = OpenExisting(path, IoOperation::OpenText, file.HostPath, length);
  file.Buffer.resize(kTextBufferBytes);
  file.BufferStart = file.BufferEnd = 0;
  file.SourceEnded = false;
}

std::string ReadLineLimited(TextFile& file, size_t max) {
  std::string line;
  while (FillTextBuffer(file)) {
    const char c = static_cast<char>(file.Buffer[file.BufferStart]);
    if (c == kCtrlZ) return line;
    ++file.BufferStart;
    if (c == '\r') {
      if (FillTextBuffer(file) && file.Buffer[file.BufferStart] == '\n') ++file.BufferStart;
      return line;
    }
    if (line.size() < max) line += c;
  }
  return line;
}

bool AtEndOfText(TextFile& file) { return !FillTextBuffer(file) || file.Buffer[file.BufferStart] == kCtrlZ; }

void CreateText(TextFile& file, std::string_view path) {
  file.StoredPath = std::string(path);
  file.Writing = true;
  const ResolvedPath resolved = ResolveDosPath(path, true);
  if (resolved.Code != 0)
    Fail(resolved.Code, IoOperation::CreateText, path, resolved.HostPath, ERROR_PATH_NOT_FOUND, resolved.Reason);
  file.HostPath = resolved.HostPath;
  const DWORD attributes = GetFileAttributesW(ApiPath(file.HostPath).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(kAccessDenied, IoOperation::CreateText, path, file.HostPath, ERROR_ACCESS_DENIED);

  // Delete sharing lets the control handler remove the file while it is
  // still open, should Ctrl-C end the program half-way.
  for (unsigned attempt = 0;; ++attempt) {
    const std::string temporary = TemporaryName(file.HostPath, attempt);
    const std::wstring wide = ApiPath(temporary);
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file.Descriptor = DescriptorOf(handle);
      file.TemporaryPath = temporary;
      SetActiveTemporary(wide);
      break;
    }
    const DWORD error = GetLastError();
    if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attempt < 100) continue;
    Fail(error == ERROR_FILE_NOT_FOUND ? kPathNotFound : CodeForOpenError(static_cast<int>(error)),
         IoOperation::CreateText, path, file.HostPath, error);
  }
  file.Buffer.resize(kTextBufferBytes);
  file.BufferStart = file.BufferEnd = 0;
}

void WriteFileText(TextFile& file, std::string_view text) {
  while (!text.empty()) {
    if (file.BufferEnd == file.Buffer.size()) FlushText(file);
    const size_t n = std::min(text.size(), file.Buffer.size() - file.BufferEnd);
    std::memcpy(file.Buffer.data() + file.BufferEnd, text.data(), n);
    file.BufferEnd += n;
    text.remove_prefix(n);
  }
}

void EndFileLine(TextFile& file) { WriteFileText(file, "\r\n"); }

void CloseText(TextFile& file) {
  if (file.Descriptor == -1) return;
  if (!file.Writing) {
    const HANDLE handle = HandleOf(file.Descriptor);
    file.Descriptor = -1;
    if (!CloseHandle(handle)) Fail(kDiskReadError, IoOperation::CloseText, file.StoredPath, file.HostPath, GetLastError());
    return;
  }
  FlushText(file);
  if (!FlushFileBuffers(HandleOf(file.Descriptor)))
    Fail(kDiskWriteError, IoOperation::CloseText, file.StoredPath, file.HostPath, GetLastError());
  const HANDLE handle = HandleOf(file.Descriptor);
  file.Descriptor = -1;
  if (!CloseHandle(handle)) Fail(kDiskWriteError, IoOperation::CloseText, file.StoredPath, file.HostPath, GetLastError());
  // A Ctrl-Break that came while the file was written ends the run before
  // the new version replaces the old one.
  HonourBreak();
  // A bulletin that someone holds open cannot be replaced: wait a little
  // for them to let go, then give up with the old one intact.
  const std::wstring from = ApiPath(file.TemporaryPath);
  const std::wstring to = ApiPath(file.HostPath);
  const ULONGLONG deadline = GetTickCount64() + kReplaceRetryMilliseconds;
  while (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (IsHeldByAnother(error) && GetTickCount64() < deadline) {
      Sleep(kReplaceRetryPause);
      continue;
    }
    Fail(IsHeldByAnother(error) ? kAccessDenied : kDiskWriteError, IoOperation::FinishText, file.StoredPath,
         file.HostPath, error);
  }
  file.TemporaryPath.clear();
  file.Writing = false;
  SetActiveTemporary({});
}

void RemoveActiveTemporaryFile() {
  if (HaveActiveTemporary) DeleteFileW(ActiveTemporary);
}
