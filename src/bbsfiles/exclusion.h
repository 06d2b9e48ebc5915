// The sysop's list of file areas to leave out of the ranking (EXCLUDE.KVR).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// An entry is the first 8 characters of its line's name.
constexpr size_t kExclusionEntryCapacity = 8;
/// The list holds at most this many entries; the lines after the last one
/// it holds are left out, with a warning naming the first of them.
constexpr size_t kMaxExclusions = 1000;
/// The list's file, looked up in the current directory.
inline constexpr const char kExclusionFileName[] = "EXCLUDE.KVR";
/// At most this many entries that name no area are told, each on a line.
constexpr size_t kMaxUnmatchedWarnings = 20;

/// One entry, a fixed record: its line's name (without the blanks and tabs
/// around it) cut to 8 characters, its case as typed. An empty line gives
/// an empty entry, which names no area.
struct ExclusionEntry {
  std::array<char, kExclusionEntryCapacity> Characters{};
  uint8_t Size = 0;
  bool Cut = false;  // the line's name was longer than the entry

  /// The entry's characters.
  std::string_view Text() const { return {Characters.data(), Size}; }
};

/// The entries 1 to ExclusionCount (at ExclusionList[0] to
/// [ExclusionCount - 1]), in the order of the file's lines, one for each
/// line; the records after them are not used.
extern std::array<ExclusionEntry, kMaxExclusions> ExclusionList;
/// How many entries the list holds (0 to kMaxExclusions).
extern size_t ExclusionCount;

/// Fills the list from EXCLUDE.KVR in the current directory, if it opens.
void LoadExclusionList();
/// Fills the list from the text file at path; an empty list if it does not
/// open. A line ends at CR, LF or CR LF; Ctrl-Z ends the text; every line
/// counts, a file that opens gives at least one; the lines after the
/// kMaxExclusions-th are left out with a warning.
void LoadExclusionListFrom(std::string_view path);
/// An empty list (start of a run).
void ClearExclusionList();

/// True when a non-empty entry equals the area's AreaFileName ignoring the
/// case of ASCII letters, as DOS compares file names.
bool IsExcluded(std::string_view areaFileName);
/// Notes an area of FAREAS.DAT for the warnings of WarnUnmatchedExclusions:
/// an entry matching its file name names an area; one that is its title or
/// its ".FA" file's name is told as such. Returns IsExcluded(areaFileName),
/// found by the same look-up.
bool NoteAreaForExclusions(std::string_view areaName, std::string_view areaFileName);
/// One warning for each distinct non-empty entry that no noted area
/// matched (at most kMaxUnmatchedWarnings, then one line saying how many
/// more), with its line number and what was probably meant.
void WarnUnmatchedExclusions();
