// Paths on DOS: used as stored; DOS itself resolves drives, separators and
// the case of names. A NUL in a stored path would cut it short for DOS,
// which takes names up to their first NUL: such a path leads nowhere.
#include "platform/dos_path.h"

#include "platform/fatal.h"

namespace {

ResolvedPath AsStored(std::string_view path) {
  ResolvedPath resolved;
  resolved.HostPath = std::string(path);
  if (path.find('\0') != std::string_view::npos) {
    resolved.Code = kPathNotFound;
    resolved.Reason = "the stored path holds a NUL byte";
  }
  return resolved;
}

}  // namespace

ResolvedPath ResolveDosPath(std::string_view path, bool) { return AsStored(path); }

ResolvedPath SpelledDosPath(std::string_view path) { return AsStored(path); }

bool DosLookUpsListOtherCase() { return false; }

void ListAheadForDosPaths(const std::vector<std::string>&) {}

void StopListingAhead() {}

void ResetDosPathCache() {}
