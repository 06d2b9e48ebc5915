// No look-up of DOS paths, for a host whose system resolves drives and the
// case of names itself (DOS, OS/2): paths are used as stored, with each "/"
// handed to the system as "\". (The stored paths that must not be opened, a
// NUL or a device among them, are refused before: path_rules.h.)
#include "platform/dos_path.h"

namespace {

// DOS takes "/" as a separator too, but tells a missing directory named
// with it as a missing file (DOSBox: error 2, where "\" gives 3, path not
// found, as on the other hosts).
ResolvedPath AsStored(std::string_view path) {
  ResolvedPath resolved;
  resolved.HostPath = std::string(path);
  for (char& c : resolved.HostPath)
    if (c == '/') c = '\\';
  return resolved;
}

}  // namespace

ResolvedPath ResolveDosPath(std::string_view path, bool) { return AsStored(path); }

ResolvedPath SpelledDosPath(std::string_view path) { return AsStored(path); }

bool DosLookUpsListOtherCase() { return false; }

void ListAheadForDosPaths(const std::vector<std::string>&) {}

void StopListingAhead() {}

void ResetDosPathCache() {}

// The system's drives are its own: no variable maps them.
std::string DriveVariableValue(char) { return {}; }
