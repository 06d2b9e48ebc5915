// Files through DOS (int 21h): handles as descriptors, DOS's error codes as
// they are. Buffers are small: the data, the heap and the stack share one
// segment, and a list larger than that is read a buffer at a time.
#include "platform/host_files.h"

#include "platform/dos/dos_calls-dos.h"
#include "platform/files.h"

const int kPathMissingError = kPathNotFound;
const size_t kRecordBufferBytes = 4 * 1024;
// The lists' buffer, during the scan alone: with everything else a run
// holds then at its most (the area table's buffer, the warnings at their
// bound, the longest paths) the 24 KB heap keeps some 2 KB spare. Each
// read moves three times as much as 4 KB did, for a third of the calls.
const size_t kLargestRecordBufferBytes = 12 * 1024;
const size_t kTextBufferBytes = 1024;
// A description's entry and its first line are some 60 bytes: a small
// buffer takes the same few bytes of the heap for every look-up.
const size_t kByteBufferBytes = 64;

namespace {

// The most bytes one DOS read or write moves.
constexpr size_t kMaxTransfer = 0x8000;
// IOCTL's device information: the bit that marks a device, not a file.
constexpr uint16_t kIsDevice = 0x0080;

// Moves the file pointer (int 21h AH=42h, from the start or the end); the
// new position, or -1 with the DOS error.
int64_t SeekHandle(uint16_t handle, uint8_t from, uint32_t offset, int& error) {
  const DosRegisters r = CallDos({.Ax = static_cast<uint16_t>(0x4200 | from),
                                  .Bx = handle,
                                  .Cx = static_cast<uint16_t>(offset >> 16),
                                  .Dx = static_cast<uint16_t>(offset)});
  if (r.Carry) {
    error = r.Ax;
    return -1;
  }
  return static_cast<int64_t>(static_cast<uint32_t>(r.Dx) << 16 | r.Ax);
}

}  // namespace

int HostOpenRegular(std::string_view stored, IoOperation operation, ResolvedPath& path, uint64_t& length,
                    IoFailure& failure, int& error) {
  // int 21h AH=3Dh: open for reading; DS:DX the name.
  const DosRegisters opened = CallDos({.Ax = 0x3D00, .Dx = OffsetOf(path.HostPath.c_str())});
  if (opened.Carry) {
    error = opened.Ax;
    return kNoDescriptor;
  }
  const uint16_t handle = opened.Ax;
  // int 21h AX=4400h: a device (CON, NUL, a printer) is no file to read.
  const DosRegisters info = CallDos({.Ax = 0x4400, .Bx = handle});
  const int64_t size = info.Carry || (info.Dx & kIsDevice) ? -1 : SeekHandle(handle, 2, 0, error);
  if (size < 0 || SeekHandle(handle, 0, 0, error) < 0) {
    HostClose(handle);
    if (error != 0) return Refused(failure, kAccessDenied, operation, stored, path.HostPath, error);
    return Refused(failure, kAccessDenied, operation, stored, path.HostPath, 0, kNotRegularFile);
  }
  length = static_cast<uint64_t>(size);
  return handle;
}

int64_t HostReadAt(int descriptor, uint64_t offset, uint8_t* into, size_t n, int& error) {
  if (offset > 0xFFFFFFFFu) return 0;  // beyond what DOS can address: the file's end
  if (SeekHandle(static_cast<uint16_t>(descriptor), 0, static_cast<uint32_t>(offset), error) < 0) return -1;
  return HostRead(descriptor, into, n, error);
}

int64_t HostRead(int descriptor, uint8_t* into, size_t n, int& error) {
  // int 21h AH=3Fh: CX bytes to DS:DX; AX bytes read.
  const DosRegisters r = CallDos({.Ax = 0x3F00,
                                  .Bx = static_cast<uint16_t>(descriptor),
                                  .Cx = static_cast<uint16_t>(n < kMaxTransfer ? n : kMaxTransfer),
                                  .Dx = OffsetOf(into)});
  if (r.Carry) {
    error = r.Ax;
    return -1;
  }
  return r.Ax;
}

int HostSeek(int descriptor, uint64_t offset) {
  // Beyond what DOS can address is the file's end.
  int error = 0;
  SeekHandle(static_cast<uint16_t>(descriptor), 0, offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(offset), error);
  return error;
}

int HostClose(int descriptor) {
  const DosRegisters r = CallDos({.Ax = 0x3E00, .Bx = static_cast<uint16_t>(descriptor)});
  return r.Carry ? r.Ax : 0;
}

// A step's DOS code is the code itself (101 for a disk that is full).
int CodeForReplacementFailure(const ReplacementFailure& failure) { return failure.Error; }

bool IsDirectoryFailure(const IoFailure&) { return false; }

bool HostIsDirectory(const std::string& hostPath) {
  // int 21h AX=4300h: the attributes in CX; 10h marks a directory.
  const DosRegisters r = CallDos({.Ax = 0x4300, .Dx = OffsetOf(hostPath.c_str())});
  return !r.Carry && (r.Cx & 0x10) != 0;
}

// DOS tells no identity of a file.
FileIdentity IdentityOf(const RecordFile&) { return {}; }
bool StillTheFile(std::string_view, const FileIdentity&) { return true; }
