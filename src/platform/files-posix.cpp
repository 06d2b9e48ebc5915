// Record and text files on a POSIX host.
#include "platform/files.h"

#include "platform/console.h"
#include "platform/fatal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr size_t kRecordBufferBytes = 128 * 1024;
constexpr size_t kByteFileBufferBytes = 4096;
constexpr size_t kTextBufferBytes = 64 * 1024;
constexpr char kCtrlZ = 26;
// How much of the file's name a temporary ".NAME.XXXXXX" keeps, so that it
// stays within the 255 bytes that a name may have.
constexpr size_t kTemporaryStemLength = 240;

// The temporary file being written, kept where a signal handler can read it.
char ActiveTemporary[4096];
// A handler may interrupt between any two statements, so the flag has a type that is read and
// written in one piece.
volatile sig_atomic_t HaveActiveTemporary = 0;

void SetActiveTemporary(const std::string& path) {
  // The flag is down during the copy, so that RemoveActiveTemporaryFile does not take up a
  // half-written name. An empty path leaves it down, which is how a finished or discarded file is
  // forgotten.
  HaveActiveTemporary = 0;
  const size_t n = std::min(path.size(), sizeof ActiveTemporary - 1);
  std::memcpy(ActiveTemporary, path.data(), n);
  ActiveTemporary[n] = '\0';
  HaveActiveTemporary = path.empty() ? 0 : 1;
}

// Control leaves the caller by the ProgramEnd exception, so a descriptor held in a local variable
// has to be closed before the call.
[[noreturn]] void Fail(int code, IoOperation operation, std::string_view stored, const std::string& host,
                       int systemError, std::string reason = {}) {
  IoFailure failure;
  failure.Code = code;
  failure.Operation = operation;
  failure.StoredPath = std::string(stored);
  failure.HostPath = host;
  failure.SystemError = systemError;
  failure.Reason = std::move(reason);
  FatalIoError(failure);
}

// Opens an existing file for reading: first as spelled, then, when a name on
// the way is missing, through the look-up that ignores case.
int OpenExisting(std::string_view stored, IoOperation operation, std::string& hostPath, uint64_t& length) {
  ResolvedPath path = SpelledDosPath(stored);
  if (path.Code != 0) Fail(path.Code, operation, stored, path.HostPath, 0, path.Reason);
  int fd = open(path.HostPath.c_str(), O_RDONLY | O_CLOEXEC);
  // Just a missing name is worth the second look-up; a file that exists but may not be read fails
  // with its own errno.
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    path = ResolveDosPath(stored, false);
    if (path.Code != 0) Fail(path.Code, operation, stored, path.HostPath, ENOENT, path.Reason);
    fd = open(path.HostPath.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    const int error = errno;
    Fail(CodeForOpenError(error), operation, stored, path.HostPath, error);
  }
  struct stat info {};
  // Opening a directory for reading succeeds on POSIX, so it is turned away here with EISDIR. info
  // starts zeroed, so a failed fstat does not pass for a directory, and its errno is saved before
  // close can change it.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    close(fd);
    Fail(kAccessDenied, operation, stored, path.HostPath, error);
  }
  hostPath = path.HostPath;
  length = static_cast<uint64_t>(info.st_size);
  return fd;
}

// Makes the buffer hold at least size bytes, keeping the unread ones at its start.
void ReserveRecordBuffer(RecordFile& file, size_t size) {
  // Spans handed out by the read methods point into this buffer, and either branch below may move
  // or replace its bytes, so such a span must not be used after the next fill.
  const size_t have = file.BufferEnd - file.BufferStart;
  if (file.BufferSize < size) {
    std::unique_ptr<uint8_t[]> larger(new uint8_t[size]);
    if (have > 0) std::memcpy(larger.get(), file.Buffer.get() + file.BufferStart, have);
    file.Buffer = std::move(larger);
    file.BufferSize = size;
  } else if (have > 0) {
    // The two ranges may overlap: 300 unread bytes at offset 100 move to offset 0, which memcpy
    // does not allow.
    std::memmove(file.Buffer.get(), file.Buffer.get() + file.BufferStart, have);
  }
  file.BufferStart = 0;
  file.BufferEnd = have;
}

// Makes at least `need` bytes available in the buffer, unless the file ends
// first; returns whether they are there. A quiet fill returns false where a
// read fails instead of ending the run.
bool FillRecordBuffer(RecordFile& file, size_t need, bool quiet = false) {
  size_t have = file.BufferEnd - file.BufferStart;
  if (have >= need) return true;
  ReserveRecordBuffer(file, need);
  file.BufferStart = 0;
  file.BufferEnd = have;
  while (file.BufferEnd < need) {
    // Position belongs to the first unread byte, not to the end of the buffer: with Position 1000
    // and 50 bytes buffered the next read starts at 1050. The descriptor's own offset plays no
    // part.
    const uint64_t offset = file.Position + (file.BufferEnd - file.BufferStart);
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    const ssize_t n = pread(file.Descriptor, file.Buffer.get() + file.BufferEnd, file.BufferSize - file.BufferEnd,
                            static_cast<off_t>(offset));
    if (n < 0) {
      if (quiet) return false;
      if (errno == EINTR) continue;
      Fail(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, errno);
    }
    // The bytes that came before the end stay in the buffer, so a caller that gets false can still
    // use the whole records among them.
    if (n == 0) return false;
    file.BufferEnd += static_cast<size_t>(n);
  }
  return true;
}

// Both move together, which keeps Position the file offset of BufferStart. The bytes themselves
// stay where they are, so a span taken just before remains valid.
void Consume(RecordFile& file, size_t n) {
  file.BufferStart += n;
  file.Position += n;
}

bool FillTextBuffer(TextFile& file) {
  if (file.BufferStart < file.BufferEnd) return true;
  // Once read has returned 0 it is not asked again, so a terminal whose end was seen does not wait
  // for more input.
  if (file.SourceEnded) return false;
  for (;;) {
    const ssize_t n = read(file.Descriptor, file.Buffer.data(), file.Buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(kDiskReadError, IoOperation::ReadText, file.StoredPath, file.HostPath, errno);
    file.BufferStart = 0;
    file.BufferEnd = static_cast<size_t>(n);
    if (n == 0) file.SourceEnded = true;
    return n > 0;
  }
}

void FlushText(TextFile& file) {
  size_t done = 0;
  while (done < file.BufferEnd) {
    const ssize_t n = write(file.Descriptor, file.Buffer.data() + done, file.BufferEnd - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes sets no errno and could repeat for ever, so it counts as a full
    // disk.
    if (n <= 0) Fail(kDiskWriteError, IoOperation::WriteText, file.StoredPath, file.HostPath, n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  file.BufferEnd = 0;
}

void DiscardTemporary(TextFile& file) {
  if (file.Descriptor >= 0) close(file.Descriptor);
  file.Descriptor = -1;
  if (!file.TemporaryPath.empty()) unlink(file.TemporaryPath.c_str());
  file.TemporaryPath.clear();
  // Forgotten after the unlink, so a signal that comes earlier still finds the name to remove.
  SetActiveTemporary({});
}

std::string ParentDirectory(const std::string& path) {
  // "A.TXT" gives ".", "/A.TXT" gives "/" and "/bbs/A.TXT" gives "/bbs"; without the case for
  // slash 0 the root would come out empty.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

RecordFile::~RecordFile() { CloseQuietly(*this); }

void CloseQuietly(RecordFile& file) {
  if (file.Descriptor >= 0) close(file.Descriptor);
  file.Descriptor = -1;
}

void OpenRecordFile(RecordFile& file, std::string_view path, size_t recordSize) {
  CloseQuietly(file);
  file.StoredPath = std::string(path);
  // At least 1, because RecordCount, SeekRecord and the buffer sums divide by it.
  file.RecordSize = std::max<size_t>(recordSize, 1);
  file.Descriptor = OpenExisting(path, IoOperation::OpenRecordFile, file.HostPath, file.Length);
  // A whole number of records: for RecordSize 100, 131072 / 100 = 1310 records, or 131000 bytes. A
  // record above 128 KB gets a buffer of one record.
  size_t capacity = file.RecordSize == 1 ? kByteFileBufferBytes
                                         : std::max<size_t>(1, kRecordBufferBytes / file.RecordSize) * file.RecordSize;
  // A small file needs no more than its own length, but one record at least: with 100-byte records
  // a file of 250 bytes gives 250, an empty one 100.
  if (file.Length < capacity) capacity = std::max<size_t>(file.RecordSize, static_cast<size_t>(file.Length));
  file.Position = 0;
  file.BufferStart = file.BufferEnd = 0;
  ReserveRecordBuffer(file, capacity);
}

void CloseFile(RecordFile& file) {
  if (file.Descriptor < 0) return;
  const int fd = file.Descriptor;
  // Cleared before the close, since Fail unwinds through the destructor, which would otherwise
  // close the same number again.
  file.Descriptor = -1;
  if (close(fd) != 0) Fail(kDiskReadError, IoOperation::CloseFile, file.StoredPath, file.HostPath, errno);
}

// Rounds down: 250 bytes of 100-byte records count as 2.
uint64_t RecordCount(const RecordFile& file) { return file.Length / file.RecordSize; }

void SeekRecord(RecordFile& file, uint64_t n) {
  // A record number that is too large is pinned to the largest offset instead of wrapping round to
  // a low one that holds data. The seek reports nothing; the next ReadRecord does.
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

std::span<const uint8_t> ReadRecords(RecordFile& file, size_t n) {
  if (file.BufferEnd - file.BufferStart < file.RecordSize && !FillRecordBuffer(file, file.RecordSize))
    Fail(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
  // Gives what is buffered rather than waiting for n: with 250 bytes buffered, RecordSize 100 and
  // n 5 the view has 2 records, and 50 bytes stay for the next fill. An n of 0 counts as 1.
  const size_t records = std::min(std::max<size_t>(n, 1), (file.BufferEnd - file.BufferStart) / file.RecordSize);
  std::span<const uint8_t> view(file.Buffer.get() + file.BufferStart, records * file.RecordSize);
  Consume(file, view.size());
  return view;
}

std::span<const uint8_t> PeekRecords(RecordFile& file, size_t n) {
  if (file.Descriptor < 0) return {};
  // Nothing is asked beyond the length found at open.
  const uint64_t left = file.Length > file.Position ? (file.Length - file.Position) / file.RecordSize : 0;
  // The cap at the buffer's size keeps a peek from enlarging it. Nothing is consumed, so the next
  // read returns the same records.
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>({n, file.BufferSize / file.RecordSize, left})) * file.RecordSize;
  FillRecordBuffer(file, wanted, true);
  const size_t have = std::min(wanted, file.BufferEnd - file.BufferStart) / file.RecordSize * file.RecordSize;
  return {file.Buffer.get() + file.BufferStart, have};
}

void ReadBlock(RecordFile& file, uint8_t* into, size_t n) {
  if (ReadBlockCounted(file, into, n) != n)
    Fail(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
}

size_t ReadBlockCounted(RecordFile& file, uint8_t* into, size_t n) {
  size_t done = 0;
  while (done < n) {
    const size_t chunk = std::max<size_t>(1, std::min(n - done, file.BufferSize / file.RecordSize)) * file.RecordSize;
    // The result is ignored because a short fill may still hold whole records. With 5 asked and 3
    // left, the first round copies 3, the second finds none and the loop ends with 3.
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
  // Writing is still true when CloseText did not get past the rename, so the unfinished version
  // goes and the old file stays.
  if (Writing) {
    DiscardTemporary(*this);
  } else if (Descriptor >= 0) {
    close(Descriptor);
  }
}

bool TryOpenText(TextFile& file, std::string_view path) {
  try {
    OpenText(file, path);
    return true;
  } catch (const ProgramEnd&) {
    // FatalIoError recorded the failure before it threw; forgetting it keeps a later report from
    // naming a file that was merely tried.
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
    // Ctrl-Z is left unread, so AtEndOfText stays true and further calls return empty lines.
    if (c == kCtrlZ) return line;
    ++file.BufferStart;
    if (c == '\r') {
      // The CR may be the last byte in the buffer, so a fill has to come before the look at the
      // next byte.
      if (FillTextBuffer(file) && file.Buffer[file.BufferStart] == '\n') ++file.BufferStart;
      return line;
    }
    // A lone LF is kept as part of the line, unlike in ReadAnyLine. Bytes beyond max are dropped,
    // but reading goes on to the line's end, so the next call starts on a new line.
    if (line.size() < max) line += c;
  }
  return line;
}

std::string ReadAnyLine(TextFile& file, size_t max) {
  std::string line;
  while (FillTextBuffer(file)) {
    const char c = static_cast<char>(file.Buffer[file.BufferStart]);
    if (c == kCtrlZ) return line;
    ++file.BufferStart;
    // Ends the line at a lone LF as well, so "A\nB\r\n" gives "A" and "B", where ReadLineLimited
    // gives one line.
    if (c == '\n') return line;
    if (c == '\r') {
      if (FillTextBuffer(file) && file.Buffer[file.BufferStart] == '\n') ++file.BufferStart;
      return line;
    }
    if (line.size() < max) line += c;
  }
  return line;
}

bool AtEndOfText(TextFile& file) {
  // May have to read from the descriptor to find out, but consumes nothing.
  return !FillTextBuffer(file) || file.Buffer[file.BufferStart] == kCtrlZ;
}

void CreateText(TextFile& file, std::string_view path) {
  file.StoredPath = std::string(path);
  file.Writing = true;
  const ResolvedPath resolved = ResolveDosPath(path, true);
  if (resolved.Code != 0)
    Fail(resolved.Code, IoOperation::CreateText, path, resolved.HostPath, ENOENT, resolved.Reason);
  file.HostPath = resolved.HostPath;

  // A new version takes the permissions of the file it replaces.
  mode_t mode = 0;
  struct stat info {};
  if (stat(file.HostPath.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) Fail(kAccessDenied, IoOperation::CreateText, path, file.HostPath, EISDIR);
    mode = info.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once; a mask of 022 gives mode
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  // The temporary name is cut where the bulletin's own name is close to the
  // longest that the directory takes.
  const std::string directory = ParentDirectory(file.HostPath);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  const std::string name = file.HostPath.substr(file.HostPath.rfind('/') + 1);
  // At most 1 + 240 + 1 + 6 = 248 bytes. Being in the target's directory lets the rename in
  // CloseText work without crossing file systems.
  std::string temporary = directory + "/." + name.substr(0, kTemporaryStemLength) + ".XXXXXX";
  // No signal may end the program between the file's creation and the note
  // that lets the signal handler remove it.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const int fd = mkstemp(temporary.data());
  // Saved at once, before the calls below can change errno.
  const int error = errno;
  if (fd >= 0) SetActiveTemporary(temporary);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0)
    Fail(error == ENOENT ? kPathNotFound : CodeForOpenError(error), IoOperation::CreateText, path, file.HostPath, error);
  file.Descriptor = fd;
  file.TemporaryPath = temporary;
  // mkstemp gives the file mode 0600, so the mode is set afterwards. TemporaryPath is already
  // noted, so the destructor removes the file if this fails.
  if (fchmod(fd, mode) != 0) Fail(kAccessDenied, IoOperation::CreateText, path, file.HostPath, errno);
  file.Buffer.resize(kTextBufferBytes);
  file.BufferStart = file.BufferEnd = 0;
}

void WriteFileText(TextFile& file, std::string_view text) {
  while (!text.empty()) {
    // Flushes when more text meets a full buffer: with 65530 of 65536 bytes used, 10 bytes go in
    // as 6, a flush and 4. CreateText must have sized the buffer first.
    if (file.BufferEnd == file.Buffer.size()) FlushText(file);
    const size_t n = std::min(text.size(), file.Buffer.size() - file.BufferEnd);
    std::memcpy(file.Buffer.data() + file.BufferEnd, text.data(), n);
    file.BufferEnd += n;
    text.remove_prefix(n);
  }
}

void EndFileLine(TextFile& file) { WriteFileText(file, "\r\n"); }

void CloseText(TextFile& file) {
  if (file.Descriptor < 0) return;
  if (!file.Writing) {
    const int fd = file.Descriptor;
    file.Descriptor = -1;
    if (close(fd) != 0) Fail(kDiskReadError, IoOperation::CloseText, file.StoredPath, file.HostPath, errno);
    return;
  }
  FlushText(file);
  // The data goes to the disk before the rename, so that a crash does not leave the target's name
  // on unwritten contents. EINVAL means that this kind of file cannot be synced, not that a write
  // failed.
  if (fsync(file.Descriptor) != 0 && errno != EINVAL)
    Fail(kDiskWriteError, IoOperation::CloseText, file.StoredPath, file.HostPath, errno);
  const int fd = file.Descriptor;
  file.Descriptor = -1;
  if (close(fd) != 0) Fail(kDiskWriteError, IoOperation::CloseText, file.StoredPath, file.HostPath, errno);
  // A Ctrl-Break that came while the file was written ends the run before
  // the new version replaces the old one.
  HonourBreak();
  // Up to here Writing and TemporaryPath are still set, so a failure or a break leaves the new
  // file to the destructor and the old one in place.
  if (rename(file.TemporaryPath.c_str(), file.HostPath.c_str()) != 0) {
    const int error = errno;
    Fail(error == EACCES || error == EPERM || error == EISDIR ? kAccessDenied : kDiskWriteError,
         IoOperation::FinishText, file.StoredPath, file.HostPath, error);
  }
  file.TemporaryPath.clear();
  file.Writing = false;
  SetActiveTemporary({});
}

void RemoveActiveTemporaryFile() {
  // Uses just the flag, the fixed array and unlink, no std::string, because a handler may
  // interrupt an allocation.
  if (HaveActiveTemporary) unlink(ActiveTemporary);
}
