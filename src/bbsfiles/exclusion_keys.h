// The exclusion list's distinct entries as exclusion.cpp keeps them, shared
// with the hints of its warnings (exclusion_hints.cpp): not for other
// modules.
#pragma once

#include "bbsfiles/exclusion.h"
#include "platform/files.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

static_assert(kMaxExclusions <= UINT16_MAX, "a key's line is 16 bits");

/// How much of a line's name a warning shows (and looks for a dot in).
constexpr size_t kShownNameLength = 40;

/// A distinct non-empty entry, as matched and as told: a fixed record that
/// points at the first line giving it, whose entry holds its characters.
struct ExclusionKey {
  uint16_t Line = 0;   // the first line that gives it
  bool Named = false;  // an area's file name matched it
};

/// The keys 0 to ExclusionKeyCount - 1, sorted by their entries with a to
/// z in upper case.
extern std::array<ExclusionKey, kMaxExclusions> ExclusionKeys;
extern size_t ExclusionKeyCount;
/// The key's entry.
const ExclusionEntry& EntryOf(const ExclusionKey& key);
/// The key equal to the text ignoring the case of a to z, if any.
ExclusionKey* FindExclusionKey(std::string_view text);

/// A blank or a tab.
bool IsBlank(char c);
/// The text without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text);

/// What the areas told of a key that names no area: the file name of the
/// area it probably meant (empty when none), and whether it was that area's
/// title rather than its list's name.
struct ExclusionHint {
  std::string_view Meant;
  bool Title = false;
};

/// Learns the name of a line as read (trimmed, whole): the hints need more
/// of it than its entry ("CDROM.FA" gives the stem CDROM).
void NoteExclusionLine(size_t line, std::string_view name);
/// Sets up the hints for the keys just built (their first characters, the
/// names they give before a dot); forgets the lines of a list before.
void IndexExclusionHints();
/// Learns from an area what the keys that name no area yet probably meant:
/// the area's file name for a key written as its list's name ("CDROM.FA")
/// or as its title. The DOS build has no hints (exclusion_hints-none.cpp).
void NoteExclusionHints(std::string_view areaName, std::string_view areaFileName);
/// The hint learnt for the key (none in the DOS build).
ExclusionHint HintFor(const ExclusionKey& key);

/// Learns where the line just read (entry ExclusionCount) ends in the
/// list's file, which is where the next one starts, and keeps where it
/// started itself if its name was cut, so that a warning reads that name
/// again from there. The DOS build keeps none (its room goes to the run):
/// its warnings read the lines again from the first.
void NoteListLineRead(const TextFile& file);
/// Makes the list's file, opened again, go on at the start of the cut
/// line, where that was kept: true where it did.
bool MoveToCutLine(TextFile& file, size_t line);
/// Forgets the starts kept (a new list).
void ForgetCutLineStarts();
