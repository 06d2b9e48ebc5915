// The exclusion list's distinct entries as exclusion.cpp keeps them, shared
// with the hints of its warnings (exclusion_hints.cpp): not for other
// modules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A distinct non-empty entry, as matched and as told.
struct ExclusionKey {
  std::string Folded;   // the entry with a to z in upper case
  size_t Line = 0;      // the first line that gives it
  std::string Written;  // that line's name as typed
  bool Named = false;   // an area's file name matched it
  std::string Meant;    // the file name of the area it probably meant
  bool Title = false;   // it was that area's title
};

/// The keys, sorted by Folded.
extern std::vector<ExclusionKey> ExclusionKeys;
/// The key equal to the folded text, if any.
ExclusionKey* FindExclusionKey(std::string_view folded);

/// The character with a to z in upper case, as DOS compares names.
char FoldedChar(char c);
/// The text with a to z in upper case.
std::string Folded(std::string_view text);
/// A blank or a tab.
bool IsBlank(char c);
/// The text without the blanks and tabs around it.
std::string_view Trimmed(std::string_view text);

/// An order of positions in a vector, for SortedPositions.
using PositionOrder = bool (*)(size_t, size_t);
/// The positions 0 to count - 1 in the order: every order of the keys and
/// of the hints' tables takes one instance of the sort, not one for each
/// record type and order, which keeps the code small enough for DOS.
std::vector<size_t> SortedPositions(size_t count, PositionOrder before);

/// Puts the elements in the order of the positions: element k becomes the
/// one at positions[k]. Each cycle of the order is followed in place, so
/// that no second vector of elements is needed (the DOS heap is small).
template <typename T>
void Reorder(std::vector<T>& elements, std::vector<size_t> positions) {
  for (size_t start = 0; start < positions.size(); ++start) {
    if (positions[start] == start) continue;  // in place, or its cycle done
    T held = std::move(elements[start]);
    size_t at = start;
    while (positions[at] != start) {
      const size_t from = positions[at];
      elements[at] = std::move(elements[from]);
      positions[at] = at;
      at = from;
    }
    elements[at] = std::move(held);
    positions[at] = at;
  }
}

/// Sets up the hints for the keys just built (their first characters, the
/// names they give before a dot).
void IndexExclusionHints();
/// Learns from an area what the keys that name no area yet probably meant:
/// the area's file name for a key written as its list's name ("CDROM.FA")
/// or as its title. foldedFileName is the area's file name as the keys
/// hold it. The DOS build has no hints (exclusion_hints-dos.cpp).
void NoteExclusionHints(std::string_view areaName, std::string_view areaFileName, std::string_view foldedFileName);
