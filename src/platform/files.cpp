// Record and text files: the buffering, the records and the lines, the
// same on every host; files-posix.cpp and files-win32.cpp open, read and
// close (host_files.h).
#include "platform/files.h"

#include "platform/dos_path.h"
#include "platform/drive_hints.h"
#include "platform/fatal.h"
#include "platform/host_files.h"
#include "platform/messages.h"
#include "platform/replacement_hints.h"
#include "platform/warnings.h"

#include <algorithm>
#include <cstring>

// Keeps record files and text files behind one buffer each, so that callers take records or lines
// while the host is asked for blocks. A record file reads at explicit offsets: Position is the
// file offset of the byte at BufferStart, and the unread bytes run from there to BufferEnd. A text
// file being read goes forward block by block instead, and one being written gathers its bytes in
// the same Buffer until FlushText hands them to the replacement that CloseText finishes. Failures
// are gathered in an IoFailure, which the Try functions give back and the others pass to
// FatalIoError.
int Refused(IoFailure& failure, int code, IoOperation operation, std::string_view stored, const std::string& host,
            int systemError, std::string reason) {
  failure.Code = code;
  failure.Operation = operation;
  failure.StoredPath = std::string(stored);
  failure.HostPath = host;
  failure.SystemError = systemError;
  failure.Reason = std::move(reason);
  // The size is tested first so that the second character exists: "C:\X" gets advice, "X" does
  // not. The reason is taken from the failure because the parameter has been moved from by now.
  if (stored.size() >= 2 && stored[1] == ':')
    failure.Advice = HostDriveAdvice(stored, code, failure.Reason);
  // Lets OpenExisting fill in the failure and return in one statement.
  return kNoDescriptor;
}

void FailIo(int code, IoOperation operation, std::string_view stored, const std::string& host, int systemError,
            std::string reason) {
  IoFailure failure;
  Refused(failure, code, operation, stored, host, systemError, std::move(reason));
  FatalIoError(failure);
}

namespace {

// Opens an existing regular file for reading, without waiting: as the
// stored path is spelled, or where the host's look-up of names in another
// case leads. Its descriptor, with its host path and length; where it cannot
// be opened, kNoDescriptor and the failure, which the caller reports or
// takes as an absent file.
int OpenExisting(std::string_view stored, IoOperation operation, std::string& hostPath, uint64_t& length,
                 IoFailure& failure) {
  ResolvedPath path = SpelledDosPath(stored);
  if (path.Code != 0) return Refused(failure, path.Code, operation, stored, path.HostPath, 0, path.Reason);
  // Cleared so that a code found after the open shows that HostOpenRegular described the failure
  // itself; only where it is still 0 is one made from the system error below.
  failure.Code = 0;
  int error = 0;
  const int fd = HostOpenRegular(stored, operation, path, length, failure, error);
  if (fd != kNoDescriptor) {
    hostPath = std::move(path.HostPath);
    return fd;
  }
  if (failure.Code == 0) Refused(failure, CodeForOpenError(error), operation, stored, path.HostPath, error);
  return kNoDescriptor;
}

constexpr char kCtrlZ = 26;

// Makes the buffer hold at least size bytes, keeping the unread ones at its start.
void ReserveRecordBuffer(RecordFile& file, size_t size) {
  const size_t have = file.BufferEnd - file.BufferStart;
  // The buffer only grows, so a reopened file can use the larger one left by an earlier file.
  if (file.BufferSize < size) {
    std::unique_ptr<uint8_t[]> larger(new uint8_t[size]);
    // On first use there is no old buffer to copy from, and have is 0.
    if (have > 0) std::memcpy(larger.get(), file.Buffer.get() + file.BufferStart, have);
    file.Buffer = std::move(larger);
    file.BufferSize = size;
  } else if (have > 0) {
    // The old and new places of the unread bytes can overlap, which memcpy does not allow.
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
  // Returns before anything is moved, so a request that the buffer already meets costs no copy.
  if (have >= need) return true;
  ReserveRecordBuffer(file, need);
  // The unread bytes now start at 0, so BufferEnd is their count. With 300-byte records and 100
  // bytes unread, those 100 move to the front and the next read starts at Position + 100, into
  // index 100.
  while (file.BufferEnd < need) {
    const uint64_t offset = file.Position + (file.BufferEnd - file.BufferStart);
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    int error = 0;
    // Asks for all the free room rather than just the missing bytes, so that later records come
    // from memory. A short read is no end; only 0 bytes is.
    const int64_t n =
        HostReadAt(file.Descriptor, offset, file.Buffer.get() + file.BufferEnd, file.BufferSize - file.BufferEnd, error);
    if (n < 0) {
      if (quiet) return false;
      FailIo(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, error);
    }
    // Bytes short of need stay in the buffer, where PeekRecords and ReadBlockCounted still find
    // the whole records among them.
    if (n == 0) return false;
    file.BufferEnd += static_cast<size_t>(n);
  }
  return true;
}

// Moves both positions together, which keeps Position the offset of the byte at BufferStart. The
// bytes must already be in the buffer; they are not erased, so a view taken just before stays
// readable.
void Consume(RecordFile& file, size_t n) {
  file.BufferStart += n;
  file.Position += n;
}

bool FillTextBuffer(TextFile& file) {
  if (file.BufferStart < file.BufferEnd) return true;
  if (file.SourceEnded) return false;
  int error = 0;
  const int64_t n = HostRead(file.Descriptor, file.Buffer.data(), file.Buffer.size(), error);
  if (n < 0) FailIo(kDiskReadError, IoOperation::ReadText, file.StoredPath, file.HostPath, error);
  // Must come before BufferEnd is overwritten: the block just used up now lies before the buffer.
  // After a first block of 500 bytes, TextPosition goes from 0 + 500 to 500 + 0, the same offset.
  file.ReadBefore += file.BufferEnd;
  file.BufferStart = 0;
  file.BufferEnd = static_cast<size_t>(n);
  // Remembered so that later calls do not read again; SeekText can clear it.
  if (n == 0) file.SourceEnded = true;
  return n > 0;
}

void FlushText(TextFile& file) {
  const ReplacementFailure failure =
      WriteReplacement(file.NewVersion, std::string_view(reinterpret_cast<const char*>(file.Buffer.data()), file.BufferEnd));
  if (failure) FailIo(kDiskWriteError, IoOperation::WriteText, file.StoredPath, file.HostPath, failure.Error);
  // When writing, BufferEnd counts the bytes not yet handed on, so it is reset only once they have
  // been written.
  file.BufferEnd = 0;
}

IoOperation OperationOf(ReplacementStep step) {
  switch (step) {
    case ReplacementStep::Start:
    case ReplacementStep::TemporaryDenied:
    case ReplacementStep::ImmutableDirectory: return IoOperation::CreateText;
    case ReplacementStep::Write: return IoOperation::WriteText;
    case ReplacementStep::Rename:
    case ReplacementStep::Remove:
    case ReplacementStep::StickyDirectory:
    case ReplacementStep::ImmutableFile:
    case ReplacementStep::AppendOnlyFile:
    case ReplacementStep::AppendOnlyDirectory:
    case ReplacementStep::ReadOnlyFile: return IoOperation::FinishText;
    default: return IoOperation::CloseText;
  }
}

// Closes an open descriptor, ending the run where the close fails.
void CloseReported(int& descriptor, IoOperation operation, std::string_view stored, const std::string& host) {
  if (descriptor == kNoDescriptor) return;
  const int closing = descriptor;
  // Cleared before the close, so that a failed close cannot lead a destructor to close the same
  // descriptor a second time.
  descriptor = kNoDescriptor;
  if (const int error = HostClose(closing); error != 0) FailIo(kDiskReadError, operation, stored, host, error);
}

// A directory that lets no temporary file be made is said in words (the
// bulletin itself may well be writable), and so are what a trial foresees
// and where a new version that could not take the old one's name was kept.
[[noreturn]] void FailReplacement(const TextFile& file, const ReplacementFailure& failure) {
  // Later reasons replace earlier ones: the kept path, when there is one, outranks the other two,
  // since the user needs it to find the new text.
  std::string reason = ForeseenReplacementText(failure);
  if (failure.Step == ReplacementStep::TemporaryDenied) reason = ReplacementFailureText(failure);
  if (!file.NewVersion.KeptPath.empty())
    reason = ReplacementFailureText(failure) + "; the old file is gone, the new one is kept as " + file.NewVersion.KeptPath;
  FailIo(CodeForReplacementFailure(failure), OperationOf(failure.Step), file.StoredPath, file.HostPath, failure.Error,
         std::move(reason));
}

}  // namespace

RecordFile::~RecordFile() { CloseQuietly(*this); }

void CloseQuietly(RecordFile& file) {
  if (file.Descriptor != kNoDescriptor) HostClose(file.Descriptor);
  file.Descriptor = kNoDescriptor;
}

void OpenRecordFile(RecordFile& file, std::string_view path, size_t recordSize, RecordBuffer buffer) {
  IoFailure failure;
  if (!TryOpenRecordFile(file, path, recordSize, failure, buffer)) FatalIoError(failure);
}

bool TryOpenRecordFile(RecordFile& file, std::string_view path, size_t recordSize, IoFailure& failure,
                       RecordBuffer buffer) {
  // The same RecordFile may be opened again and again; the old descriptor goes, the buffer stays.
  CloseQuietly(file);
  file.StoredPath.assign(path);
  // RecordCount, SeekRecord and the buffer sizes divide by this, so it must not be 0.
  file.RecordSize = std::max<size_t>(recordSize, 1);
  file.Descriptor = OpenExisting(path, IoOperation::OpenRecordFile, file.HostPath, file.Length, failure);
  if (file.Descriptor == kNoDescriptor) return false;
  const size_t block = buffer == RecordBuffer::Largest ? kLargestRecordBufferBytes : kRecordBufferBytes;
  // A whole number of records, at least one: a block of 1000 bytes and records of 300 give 3
  // records, 900 bytes, while a record of 2000 gets a buffer of 2000.
  size_t capacity =
      file.RecordSize == 1 ? kByteBufferBytes : std::max<size_t>(1, block / file.RecordSize) * file.RecordSize;
  // A short file needs no more than its own length, but the buffer still holds one record even
  // when the file is empty.
  if (file.Length < capacity) capacity = std::max<size_t>(file.RecordSize, static_cast<size_t>(file.Length));
  file.Position = 0;
  // Emptied before the buffer is reserved, or bytes of the previous file would be kept as unread
  // ones of this file.
  file.BufferStart = file.BufferEnd = 0;
  ReserveRecordBuffer(file, capacity);
  return true;
}

void CloseFile(RecordFile& file) {
  CloseReported(file.Descriptor, IoOperation::CloseFile, file.StoredPath, file.HostPath);
}

// A partial record at the end is not counted: 1000 bytes in records of 300 are 3.
uint64_t RecordCount(const RecordFile& file) { return file.Length / file.RecordSize; }

void SeekRecord(RecordFile& file, uint64_t n) {
  // Checked by division, since the product itself could overflow. A larger n is set to the highest
  // signed offset.
  const uint64_t limit = static_cast<uint64_t>(INT64_MAX) / file.RecordSize;
  file.Position = n > limit ? static_cast<uint64_t>(INT64_MAX) : n * file.RecordSize;
  file.BufferStart = file.BufferEnd = 0;
}

std::span<const uint8_t> ReadRecord(RecordFile& file) {
  // System error 0 tells that the file ended early; a failed read has already been reported inside
  // the fill.
  if (!FillRecordBuffer(file, file.RecordSize))
    FailIo(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
  // Taken before Consume, which moves BufferStart on.
  std::span<const uint8_t> record(file.Buffer.get() + file.BufferStart, file.RecordSize);
  Consume(file, file.RecordSize);
  return record;
}

std::span<const uint8_t> ReadRecords(RecordFile& file, size_t n) {
  if (file.BufferEnd - file.BufferStart < file.RecordSize && !FillRecordBuffer(file, file.RecordSize))
    FailIo(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
  // Only what is already buffered is given, so the caller must look at the size of the view: with
  // 750 unread bytes, records of 300 and n of 5, it gets 2 records, and 150 bytes stay. An n of 0
  // counts as 1.
  const size_t records = std::min(std::max<size_t>(n, 1), (file.BufferEnd - file.BufferStart) / file.RecordSize);
  std::span<const uint8_t> view(file.Buffer.get() + file.BufferStart, records * file.RecordSize);
  Consume(file, view.size());
  return view;
}

std::span<const uint8_t> PeekRecords(RecordFile& file, size_t n) {
  if (file.Descriptor == kNoDescriptor) return {};
  // Nothing is asked beyond the length found at open.
  const uint64_t left = file.Length > file.Position ? (file.Length - file.Position) / file.RecordSize : 0;
  // Held to what the buffer can take, so that peeking never enlarges it.
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>({n, file.BufferSize / file.RecordSize, left})) * file.RecordSize;
  // The result is ignored because a partial fill still counts; the next line rounds it down to
  // whole records.
  FillRecordBuffer(file, wanted, true);
  const size_t have = std::min(wanted, file.BufferEnd - file.BufferStart) / file.RecordSize * file.RecordSize;
  return {file.Buffer.get() + file.BufferStart, have};
}

void ReadBlock(RecordFile& file, uint8_t* into, size_t n) {
  if (ReadBlockCounted(file, into, n) != n)
    FailIo(kDiskReadError, IoOperation::ReadRecord, file.StoredPath, file.HostPath, 0);
}

// Here n and the result count records, not bytes, so into must have room for n times RecordSize
// bytes.
size_t ReadBlockCounted(RecordFile& file, uint8_t* into, size_t n) {
  size_t done = 0;
  while (done < n) {
    const size_t chunk = std::max<size_t>(1, std::min(n - done, file.BufferSize / file.RecordSize)) * file.RecordSize;
    FillRecordBuffer(file, chunk);
    const size_t records = std::min(chunk, file.BufferEnd - file.BufferStart) / file.RecordSize;
    // Less than one record is left; those bytes stay unread and Position does not pass them.
    if (records == 0) break;
    std::memcpy(into + done * file.RecordSize, file.Buffer.get() + file.BufferStart, records * file.RecordSize);
    Consume(file, records * file.RecordSize);
    done += records;
  }
  return done;
}

// Text still in Buffer is not written out here; only CloseText completes a file being written.
TextFile::~TextFile() {
  if (Descriptor != kNoDescriptor) HostClose(Descriptor);
}

namespace {

// Opens the text file for reading; false with the failure where it cannot.
bool OpenTextFor(TextFile& file, std::string_view path, IoFailure& failure) {
  file.StoredPath = std::string(path);
  file.Writing = false;
  uint64_t length = 0;
  file.Descriptor = OpenExisting(path, IoOperation::OpenText, file.HostPath, length, failure);
  if (file.Descriptor == kNoDescriptor) return false;
  file.Buffer.resize(kTextBufferBytes);
  file.BufferStart = file.BufferEnd = 0;
  file.ReadBefore = 0;
  file.SourceEnded = false;
  return true;
}

}  // namespace

bool TryOpenText(TextFile& file, std::string_view path, const char* instead) {
  IoFailure failure;
  if (OpenTextFor(file, path, failure)) return true;
  // A file that is merely absent gives no warning, only false.
  if (failure.Reason == kNotRegularFile || IsDirectoryFailure(failure))
    Warn(ShownStoredPath(failure.StoredPath, failure.HostPath) + " is not a regular file: " + instead);
  return false;
}

void OpenText(TextFile& file, std::string_view path) {
  IoFailure failure;
  if (!OpenTextFor(file, path, failure)) FatalIoError(failure);
}

namespace {

// The next line, cut to max bytes, ended by CR (a following LF skipped) and,
// where lineFeedEnds, by a lone LF too; where wholeLine, the rest of the
// line and its end are read too, else left to come next. Ctrl-Z ends the
// text.
std::string ReadLine(TextFile& file, size_t max, bool lineFeedEnds, bool wholeLine = true) {
  std::string line;
  while (FillTextBuffer(file)) {
    const char c = static_cast<char>(file.Buffer[file.BufferStart]);
    // Looked at before it is consumed, so Ctrl-Z stays in place and each later call stops there
    // again. For "abcdef" and a max of 3, ReadLineStart gives "abc" and then "def", while
    // ReadAnyLine gives "abc" and skips the rest.
    if (c == kCtrlZ || (!wholeLine && (line.size() == max || c == '\r' || c == '\n'))) return line;
    ++file.BufferStart;
    // Where a lone LF does not end the line, it falls through and is kept as a character of it.
    if (c == '\n' && lineFeedEnds) return line;
    if (c == '\r') {
      // The LF may be the first byte of the next block, so the buffer is refilled before looking.
      if (FillTextBuffer(file) && file.Buffer[file.BufferStart] == '\n') ++file.BufferStart;
      return line;
    }
    if (line.size() < max) line += c;
  }
  return line;
}

}  // namespace

std::string ReadLineLimited(TextFile& file, size_t max) { return ReadLine(file, max, false); }

std::string ReadAnyLine(TextFile& file, size_t max) { return ReadLine(file, max, true); }

// At a line's end this returns an empty string and consumes nothing, so a caller needs ReadAnyLine
// or ReadLineLimited to get past it.
std::string ReadLineStart(TextFile& file, size_t max) { return ReadLine(file, max, true, false); }

// May read a block to find out, but leaves TextPosition unchanged.
bool AtEndOfText(TextFile& file) {
  return !FillTextBuffer(file) || file.Buffer[file.BufferStart] == kCtrlZ;
}

void SeekText(TextFile& file, uint64_t offset) {
  file.ReadBefore = offset;
  file.BufferStart = file.BufferEnd = 0;
  // A successful seek also clears an end met earlier, so a text read to its end can be read again.
  file.SourceEnded = HostSeek(file.Descriptor, offset) != 0;
}

void CreateText(TextFile& file, std::string_view path, ReplacedName name) {
  file.StoredPath = std::string(path);
  file.Writing = true;
  const ResolvedPath resolved = ResolveDosPath(path, true);
  if (resolved.Code != 0)
    FailIo(resolved.Code, IoOperation::CreateText, path, resolved.HostPath, kPathMissingError, resolved.Reason);
  // Set before the replacement starts, because FailReplacement reports both paths from the file.
  file.HostPath = resolved.HostPath;
  const ReplacementFailure failure = StartReplacement(file.NewVersion, file.HostPath, name);
  if (failure) FailReplacement(file, failure);
  file.Buffer.resize(kTextBufferBytes);
  file.BufferStart = file.BufferEnd = 0;
}

void WriteFileText(TextFile& file, std::string_view text) {
  while (!text.empty()) {
    // A full buffer is written only when more text comes, so the last bytes wait for CloseText.
    if (file.BufferEnd == file.Buffer.size()) FlushText(file);
    const size_t n = std::min(text.size(), file.Buffer.size() - file.BufferEnd);
    std::memcpy(file.Buffer.data() + file.BufferEnd, text.data(), n);
    file.BufferEnd += n;
    text.remove_prefix(n);
  }
}

void EndFileLine(TextFile& file) { WriteFileText(file, "\r\n"); }

void CloseText(TextFile& file) {
  if (file.Writing) {
    // The remaining bytes must go out before FinishReplacement puts the new version in place.
    FlushText(file);
    const ReplacementFailure failure = FinishReplacement(file.NewVersion);
    if (failure) FailReplacement(file, failure);
    // Cleared only after success; the warning below does not undo the finished file.
    file.Writing = false;
    if (!file.NewVersion.NotKept.empty()) Warn(NotKeptWarning(file.NewVersion));
    return;
  }
  CloseReported(file.Descriptor, IoOperation::CloseText, file.StoredPath, file.HostPath);
}
