// The host's part of the file service, beneath files.cpp: opening an
// existing file, reading and closing it by descriptor, and the few system
// error codes that the shared part tells apart (files-posix.cpp,
// files-win32.cpp).
#pragma once

#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file_replacement.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The reason given for an input that is there but is no regular file.
constexpr char kNotRegularFile[] = "not a regular file";
/// The system error of a path that leads nowhere.
extern const int kPathMissingError;
/// The most bytes a record file's buffer reads at once (a whole record at
/// least), and the size of a text file's buffer.
extern const size_t kRecordBufferBytes;
extern const size_t kTextBufferBytes;
/// The most bytes a record file read from start to end (RecordBuffer::Largest)
/// reads at once.
extern const size_t kLargestRecordBufferBytes;
/// The size of a byte file's buffer (a file of records of one byte, read
/// at any offset: the descriptions).
extern const size_t kByteBufferBytes;

/// Ends the run with the failure of an I/O operation on a file.
[[noreturn]] void FailIo(int code, IoOperation operation, std::string_view stored, const std::string& host,
                         int systemError, std::string reason = {});
/// Fills the failure of an opening that cannot be done; returns
/// kNoDescriptor, for HostOpenRegular to return.
int Refused(IoFailure& failure, int code, IoOperation operation, std::string_view stored, const std::string& host,
            int systemError, std::string reason = {});
/// Opens the existing regular file that `path` (the stored path as spelled,
/// SpelledDosPath) leads to, for reading, without waiting: there, or where
/// the host's look-up of names in another case leads instead, which `path`
/// then holds. Its descriptor and length; where the open itself fails,
/// kNoDescriptor with the system error in `error` and the failure left as
/// it was, for files.cpp to report; where the look-up or what was opened is
/// refused (anything but a regular file is access denied), kNoDescriptor
/// with the failure filled.
int HostOpenRegular(std::string_view stored, IoOperation operation, ResolvedPath& path, uint64_t& length,
                    IoFailure& failure, int& error);
/// Reads up to n bytes at offset: how many, 0 at the end, -1 with the
/// system error.
int64_t HostReadAt(int descriptor, uint64_t offset, uint8_t* into, size_t n, int& error);
/// Reads up to n bytes from the file's position, likewise.
int64_t HostRead(int descriptor, uint8_t* into, size_t n, int& error);
/// Moves the file's position to the offset: 0, or the system error.
int HostSeek(int descriptor, uint64_t offset);
/// Closes the descriptor: 0, or the system error of a close that failed.
int HostClose(int descriptor);
/// The code that ends the run when a step of writing a new version fails.
int CodeForReplacementFailure(const ReplacementFailure& failure);
/// Whether the host path leads to a directory (links followed).
bool HostIsDirectory(const std::string& hostPath);
/// True when a failed open says that the path is a directory.
bool IsDirectoryFailure(const IoFailure& failure);
