// The sysop's list of file areas to leave out of the ranking (EXCLUDE.KVR).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kMaxExclusions = 1000;
/// An entry is the first 8 characters of its line.
constexpr size_t kExclusionEntryCapacity = 8;
/// The list's file, looked up in the current directory.
inline constexpr const char kExclusionFileName[] = "EXCLUDE.KVR";

/// Entries 1 to ExclusionCount are ExclusionList[0] to [ExclusionCount - 1].
extern std::array<std::string, kMaxExclusions> ExclusionList;
extern int16_t ExclusionCount;

/// Fills the list from EXCLUDE.KVR in the current directory, if it opens.
void LoadExclusionList();
/// Fills the list from the text file at path; an empty list if it does not
/// open. One entry per line, at least one, lines after the 1000th ignored.
void LoadExclusionListFrom(std::string_view path);
/// True when an entry equals the area's AreaFileName exactly.
bool IsExcluded(std::string_view areaFileName);
