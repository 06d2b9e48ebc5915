// No look-up of DOS paths, for a host whose system resolves drives,
// separators and the case of names itself (DOS, OS/2): paths are used as
// stored. (The stored paths that must not be opened, a NUL or a device among
// them, are refused before: path_rules.h.)
#include "platform/dos_path.h"

namespace {

ResolvedPath AsStored(std::string_view path) {
  ResolvedPath resolved;
  resolved.HostPath = std::string(path);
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
