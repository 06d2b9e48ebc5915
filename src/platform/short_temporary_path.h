// The temporary file's name that the DOS and OS/2 file replacements write a
// new version under (file_replacement-dos.cpp, file_replacement-os2.cpp):
// an 8.3 name, which every one of their file systems takes. Inline, in the
// one caller of each: KAVRO.EXE's code segment has no room for the call.
#pragma once

#include <cstddef>
#include <string>

/// The temporary file's path beside path: its directory, its name up to the
/// dot (at most 8 characters), ".$$$".
static inline std::string ShortTemporaryPathFor(const std::string& path) {
  constexpr size_t kMaxStem = 8;
  size_t name = path.find_last_of("\\/:");
  name = name == std::string::npos ? 0 : name + 1;
  size_t stem = path.find('.', name);
  if (stem == std::string::npos) stem = path.size();
  if (stem - name > kMaxStem) stem = name + kMaxStem;
  return path.substr(0, stem) + ".$$$";
}
