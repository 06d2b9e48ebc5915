// A new version of the bulletin on OS/2: written to a temporary file beside
// it (the bulletin's name up to its dot, at most 8 characters, with
// ".$$$", a name that every OS/2 file system takes), which then takes the
// old file's place. DosMove does not replace an existing file, so the old
// one is deleted and the new one moved right after it; a failure before
// that keeps the old bulletin as it was, and a failure of the move after
// it keeps the new one under its temporary name, the only version left.
#include "platform/file_replacement.h"

#include "platform/fatal.h"
#include "platform/host_files.h"
#include "platform/os2/os2_calls-os2.h"
#include "platform/short_temporary_path.h"
#include "platform/signals.h"

namespace {

// The temporary file being written and its handle, for its removal when the
// run ends early; DosOpen writes the handle there itself, so that a Ctrl-C
// right after it finds it.
constexpr os2::FileHandle kNoHandle = 0xFFFFFFFF;
std::string ActiveTemporary;
volatile os2::FileHandle ActiveHandle = kNoHandle;

void CloseActiveHandle() {
  if (ActiveHandle != kNoHandle) HostClose(static_cast<int>(ActiveHandle));
  ActiveHandle = kNoHandle;
}

}  // namespace

ReplacementFailure StartReplacement(FileReplacement& file, const std::string& path, ReplacedName) {
  BeginReplacement(file, path);
  file.TemporaryPath = ShortTemporaryPathFor(path);
  uint8_t status[os2::kFileStatusBytes];
  file.NameTaken = DosQueryPathInfo(path.c_str(), os2::kStandardInformation, status, sizeof status) == 0;
  // Named before it is made: a Ctrl-C that comes while DosOpen makes it
  // ends the program in the exception handler, which removes it.
  ActiveTemporary = file.TemporaryPath;
  os2::Ulong action = 0;
  const os2::ApiRet created =
      DosOpen(file.TemporaryPath.c_str(), const_cast<os2::FileHandle*>(&ActiveHandle), &action, 0, 0,
              os2::kOpenActionCreateIfNew | os2::kOpenActionReplaceIfExists,
              os2::kOpenAccessWriteOnly | os2::kOpenShareDenyWrite | os2::kOpenFlagsNoInherit, nullptr);
  if (created != 0) {
    ActiveHandle = kNoHandle;
    file.TemporaryPath.clear();
    ActiveTemporary.clear();
    return {ReplacementStep::Start, static_cast<int>(created)};
  }
  file.Descriptor = static_cast<int>(ActiveHandle);
  return {};
}

ReplacementFailure WriteReplacement(FileReplacement& file, std::string_view bytes) {
  while (!bytes.empty()) {
    os2::Ulong written = 0;
    const os2::ApiRet result = DosWrite(static_cast<os2::FileHandle>(file.Descriptor), bytes.data(),
                                        static_cast<os2::Ulong>(bytes.size()), &written);
    if (result != 0) return {ReplacementStep::Write, static_cast<int>(result)};
    if (written == 0) return {ReplacementStep::Write, kDiskWriteError};
    bytes.remove_prefix(written);
  }
  return {};
}

ReplacementFailure FinishReplacement(FileReplacement& file) {
  const int descriptor = file.Descriptor;
  file.Descriptor = -1;
  ActiveHandle = kNoHandle;
  if (const int error = HostClose(descriptor); error != 0) return {ReplacementStep::Close, error};
  // A Ctrl-C that came while the file was written ends the run before the
  // new version takes the old one's place.
  HonourSignals();
  if (const os2::ApiRet error = DosDelete(file.TargetPath.c_str()); error != 0 && error != kFileNotFound)
    return {ReplacementStep::Rename, static_cast<int>(error)};
  const os2::ApiRet moved = DosMove(file.TemporaryPath.c_str(), file.TargetPath.c_str());
  // The old file is gone: from here on the new one is never removed, and
  // where it cannot take the name it stays under its own.
  ActiveTemporary.clear();
  if (moved != 0) {
    file.KeptPath = file.TemporaryPath;
    file.TemporaryPath.clear();
    return {ReplacementStep::Rename, static_cast<int>(moved)};
  }
  file.TemporaryPath.clear();
  return {};
}

void AbandonReplacement(FileReplacement& file) {
  if (file.Descriptor != -1) HostClose(file.Descriptor);
  file.Descriptor = -1;
  ActiveHandle = kNoHandle;
  if (!file.TemporaryPath.empty()) DosDelete(file.TemporaryPath.c_str());
  file.TemporaryPath.clear();
  ActiveTemporary.clear();
}

void RemoveActiveTemporaryFile() {
  if (ActiveTemporary.empty()) return;
  CloseActiveHandle();
  DosDelete(ActiveTemporary.c_str());
  ActiveTemporary.clear();
}

bool LeadToTheSameFile(const std::string& a, const std::string& b) { return a == b; }
