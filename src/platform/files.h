// Record files and text files on the host, with DOS paths resolved as DOS
// would: either slash, mapped drives, names matched ignoring case.
#pragma once

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file_replacement.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The descriptor of a file that is not open.
constexpr int kNoDescriptor = -1;

/// What tells one file on the host from another (device and inode on
/// POSIX, volume serial number and file index on Windows): two opens met
/// the same file only where both are equal. All zero where the host tells
/// none (DOS).
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
};

/// A file of fixed-size records opened for reading, read through a buffer.
struct RecordFile {
  int Descriptor = kNoDescriptor;
  size_t RecordSize = 1;
  uint64_t Length = 0;     // bytes, as found at open
  uint64_t Position = 0;   // byte offset of the next read
  std::string StoredPath;  // as the board spells it
  std::string HostPath;    // as resolved here
  std::unique_ptr<uint8_t[]> Buffer;  // kept across reopening: no clearing per file
  size_t BufferSize = 0;
  size_t BufferStart = 0;  // next unread byte in Buffer
  size_t BufferEnd = 0;    // end of the bytes read into Buffer

  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();
};

/// How large a record file's buffer is: the host's usual block, or, for a
/// file read once from its start to its end (a file list), the largest
/// block that the host's memory allows beside everything else of a run.
enum class RecordBuffer { Usual, Largest };

/// Opens an existing file for reading, positioned at record 0. The file is
/// opened without waiting (a FIFO cannot block the run) and must be a
/// regular file: anything else is access denied.
void OpenRecordFile(RecordFile& file, std::string_view path, size_t recordSize,
                    RecordBuffer buffer = RecordBuffer::Usual);
/// As OpenRecordFile, but a file that cannot be opened gives false and the
/// failure instead of ending the run (for the files that may be absent).
bool TryOpenRecordFile(RecordFile& file, std::string_view path, size_t recordSize, IoFailure& failure,
                       RecordBuffer buffer = RecordBuffer::Usual);
/// Closes the file; closing a closed file does nothing.
void CloseFile(RecordFile& file);
/// The identity of the open file.
FileIdentity IdentityOf(const RecordFile& file);
/// Whether the stored path leads now to the file of this identity: false
/// where it leads to another file or to none, as when a directory on its
/// way was renamed away and another put in its place. Always true where the
/// host tells no identities.
bool StillTheFile(std::string_view path, const FileIdentity& identity);
/// Length div record size.
uint64_t RecordCount(const RecordFile& file);
/// The next read starts at byte n x record size; past the end is no error.
void SeekRecord(RecordFile& file, uint64_t n);
/// One record; the view stays valid until the next read or seek.
/// Fewer bytes than a record left is error 100.
std::span<const uint8_t> ReadRecord(RecordFile& file);
/// Up to n whole records (at least one) in one view, bounds-checked here
/// once; the view stays valid until the next read or seek. Fewer bytes than
/// a record left is error 100, as for ReadRecord.
std::span<const uint8_t> ReadRecords(RecordFile& file, size_t n);
/// Up to n whole records from the read position, without moving it and
/// without ever failing: what the buffer holds, topped up by reads; fewer or
/// none where the file ends or a read fails (the next read meets that
/// failure itself). Valid until the next read or seek.
std::span<const uint8_t> PeekRecords(RecordFile& file, size_t n);
/// n records into the buffer; a short read is error 100.
void ReadBlock(RecordFile& file, uint8_t* into, size_t n);
/// Up to n records; returns how many were read, never fails at the end.
size_t ReadBlockCounted(RecordFile& file, uint8_t* into, size_t n);

/// A text file, open either for reading or for writing.
struct TextFile {
  int Descriptor = kNoDescriptor;       // when reading
  bool Writing = false;
  std::string StoredPath;
  std::string HostPath;      // the file's name (once it is finished, when writing)
  FileReplacement NewVersion;  // when writing
  std::vector<uint8_t> Buffer;
  size_t BufferStart = 0;
  size_t BufferEnd = 0;
  uint64_t ReadBefore = 0;   // when reading: the bytes of the file before Buffer's
  bool SourceEnded = false;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  /// An unfinished file being written is removed.
  ~TextFile();
};

/// Opens an existing text file for reading; as OpenRecordFile, it must be a
/// regular file.
void OpenText(TextFile& file, std::string_view path);
/// As OpenText, but returns false instead of failing; a file that is there
/// but is not a regular file also leaves a warning, which ends with what
/// the run does instead.
bool TryOpenText(TextFile& file, std::string_view path, const char* instead = "read as if it were absent");
/// The next line (ended by CR, a following LF skipped), cut to max bytes;
/// the rest of the line is skipped. Ctrl-Z ends the text.
std::string ReadLineLimited(TextFile& file, size_t max);
/// The next line of a text written on any host: ended by CR, by LF or by
/// CR LF; otherwise as ReadLineLimited.
std::string ReadAnyLine(TextFile& file, size_t max);
/// The first max bytes of the next line, as ReadAnyLine ends it, and no
/// more: the rest of the line and its end come next.
std::string ReadLineStart(TextFile& file, size_t max);
/// True when no byte is left or the next byte is Ctrl-Z.
bool AtEndOfText(TextFile& file);
/// The offset in the file of the next byte to be read.
inline uint64_t TextPosition(const TextFile& file) { return file.ReadBefore + file.BufferStart; }
/// Makes the next byte read the one at the offset (a TextPosition); where
/// the host cannot, the text ends there.
void SeekText(TextFile& file, uint64_t offset);
/// Starts a new version of the file (see StartReplacement: the name itself
/// is replaced, a symbolic link by a regular file). It is written to a
/// temporary file in the same directory, which CloseText renames over the
/// path; until then an existing file of that name stays as it was. A
/// Trial (see ReplacedName) is only made, to be abandoned.
void CreateText(TextFile& file, std::string_view path, ReplacedName name = ReplacedName::Itself);
void WriteFileText(TextFile& file, std::string_view text);
/// Bytes 13 and 10.
void EndFileLine(TextFile& file);
/// Closes the file; a file being written is flushed, synced, renamed and
/// closed, with a warning for the old file's attributes it could not keep.
void CloseText(TextFile& file);


/// Closes the file without any report (cleanup after a run has ended).
void CloseQuietly(RecordFile& file);
