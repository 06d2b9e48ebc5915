// A new version of the bulletin on DOS: written to a temporary file of the
// program's own 8.3 name beside it (the bulletin's name with ".$$$"), which
// then takes the old file's place. DOS cannot rename over an existing file,
// so the old one is deleted and the new one renamed right after it; a
// failure before that keeps the old bulletin as it was, and a rename that
// fails after it keeps the new one under its temporary name.
//
// A disk that DOS does not own (a host directory under an emulator) may
// take the writes into its own buffers and lose them at the close without
// saying so; the closed file is opened once more and must hold every byte
// written, its last ones as they were, before the old bulletin goes.
#include "platform/file_replacement.h"

#include "platform/dos/dos_calls-dos.h"
#include "platform/fatal.h"
#include "platform/host_files.h"
#include "platform/short_temporary_path.h"
#include "platform/signals.h"

#include <cstring>

namespace {

// How many of the last bytes written are read back from the closed file.
constexpr size_t kTailBytes = 16;
// The temporary file being written and its handle, for its removal when the
// run ends early.
std::string ActiveTemporary;
int ActiveHandle = -1;
// How many bytes went to the temporary file, and the last of them.
uint32_t Written = 0;
char Tail[kTailBytes];

// int 21h AH=41h: deletes the file; 0 or the DOS error.
int DeleteFile(const std::string& path) {
  const DosRegisters r = CallDos({.Ax = 0x4100, .Dx = OffsetOf(path.c_str())});
  return r.Carry ? r.Ax : 0;
}

// Opens the closed file again: 0 when it is as long as what was written
// (int 21h AX=4202h, its end) and ends in the bytes written last; else the
// DOS error, 101 (the disk is full) for a file that holds less.
int CheckWhatTheFileHolds(const std::string& path) {
  const DosRegisters opened = CallDos({.Ax = 0x3D00, .Dx = OffsetOf(path.c_str())});
  if (opened.Carry) return opened.Ax;
  const uint16_t handle = opened.Ax;
  const DosRegisters end = CallDos({.Ax = 0x4202, .Bx = handle});
  const size_t tail = Written < kTailBytes ? Written : kTailBytes;
  char back[kTailBytes];
  int error = 0;
  const bool whole = !end.Carry && (static_cast<uint32_t>(end.Dx) << 16 | end.Ax) == Written &&
                     HostReadAt(handle, Written - tail, reinterpret_cast<uint8_t*>(back), tail, error) ==
                         static_cast<int64_t>(tail) &&
                     std::memcmp(back, Tail + kTailBytes - tail, tail) == 0;
  HostClose(handle);
  return whole ? 0 : kDiskWriteError;
}

}  // namespace

ReplacementFailure StartReplacement(FileReplacement& file, const std::string& path, ReplacedName) {
  BeginReplacement(file, path);
  file.TemporaryPath = ShortTemporaryPathFor(path);
  // int 21h AX=4300h: the attributes, which only a name that is there has.
  file.NameTaken = !CallDos({.Ax = 0x4300, .Dx = OffsetOf(path.c_str())}).Carry;
  // int 21h AH=3Ch: creates or empties the file, with no attributes.
  const DosRegisters r = CallDos({.Ax = 0x3C00, .Cx = 0, .Dx = OffsetOf(file.TemporaryPath.c_str())});
  if (r.Carry) {
    file.TemporaryPath.clear();
    return {ReplacementStep::Start, r.Ax};
  }
  file.Descriptor = r.Ax;
  ActiveTemporary = file.TemporaryPath;
  ActiveHandle = file.Descriptor;
  Written = 0;
  return {};
}

ReplacementFailure WriteReplacement(FileReplacement& file, std::string_view bytes) {
  const size_t last = bytes.size() < kTailBytes ? bytes.size() : kTailBytes;
  std::memmove(Tail, Tail + last, kTailBytes - last);
  std::memcpy(Tail + kTailBytes - last, bytes.data() + bytes.size() - last, last);
  Written += static_cast<uint32_t>(bytes.size());
  while (!bytes.empty()) {
    const uint16_t chunk = bytes.size() > 0x4000 ? 0x4000 : static_cast<uint16_t>(bytes.size());
    // int 21h AH=40h: fewer bytes written than asked is a full disk.
    const DosRegisters r =
        CallDos({.Ax = 0x4000, .Bx = static_cast<uint16_t>(file.Descriptor), .Cx = chunk, .Dx = OffsetOf(bytes.data())});
    if (r.Carry) return {ReplacementStep::Write, r.Ax};
    if (r.Ax < chunk) return {ReplacementStep::Write, kDiskWriteError};
    bytes.remove_prefix(chunk);
  }
  return {};
}

ReplacementFailure FinishReplacement(FileReplacement& file) {
  const int descriptor = file.Descriptor;
  file.Descriptor = ActiveHandle = -1;
  if (const int error = HostClose(descriptor); error != 0) return {ReplacementStep::Close, error};
  if (const int error = CheckWhatTheFileHolds(file.TemporaryPath); error != 0) return {ReplacementStep::Write, error};
  // A Ctrl-Break or Ctrl-C that came while the file was written ends the
  // run before the new version takes the old one's place.
  HonourSignals();
  if (const int error = DeleteFile(file.TargetPath); error != 0 && error != kFileNotFound)
    return {ReplacementStep::Rename, error};
  // int 21h AH=56h: renames DS:DX to ES:DI (ES is the program's segment).
  const DosRegisters renamed = CallDos(
      {.Ax = 0x5600, .Dx = OffsetOf(file.TemporaryPath.c_str()), .Di = OffsetOf(file.TargetPath.c_str())});
  // The old file is gone: from here on the new one is never removed, and
  // where it cannot take the name it stays under its own.
  ActiveTemporary.clear();
  if (renamed.Carry) {
    file.KeptPath = file.TemporaryPath;
    file.TemporaryPath.clear();
    return {ReplacementStep::Rename, renamed.Ax};
  }
  file.TemporaryPath.clear();
  return {};
}

void AbandonReplacement(FileReplacement& file) {
  if (file.Descriptor != -1) HostClose(file.Descriptor);
  file.Descriptor = ActiveHandle = -1;
  if (!file.TemporaryPath.empty()) DeleteFile(file.TemporaryPath);
  file.TemporaryPath.clear();
  ActiveTemporary.clear();
}

void RemoveActiveTemporaryFile() {
  if (ActiveTemporary.empty()) return;
  // Closed first: DOS would write a deleted file's entry back at its close.
  if (ActiveHandle != -1) HostClose(ActiveHandle);
  ActiveHandle = -1;
  DeleteFile(ActiveTemporary);
  ActiveTemporary.clear();
}

bool LeadToTheSameFile(const std::string& a, const std::string& b) { return a == b; }
