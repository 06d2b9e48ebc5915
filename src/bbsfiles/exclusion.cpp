#include "bbsfiles/exclusion.h"

#include "bbsfiles/exclusion_keys.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/warnings.h"

#include <algorithm>
#include <array>

std::vector<std::string> ExclusionList;

namespace {

// How much of a line is looked at: blanks before the name and the name.
constexpr size_t kLineCapacity = 4096;
// How much of a line a warning shows.
constexpr size_t kShownLineLength = 40;

}  // namespace

std::vector<ExclusionKey> ExclusionKeys;

// Shared with the hints (exclusion_keys.h).

char FoldedChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldedChar(c);
  return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

ExclusionKey* FindExclusionKey(std::string_view folded) {
  const auto at = std::lower_bound(ExclusionKeys.begin(), ExclusionKeys.end(), folded,
                                   [](const ExclusionKey& key, std::string_view text) { return key.Folded < text; });
  return at != ExclusionKeys.end() && at->Folded == folded ? &*at : nullptr;
}

std::vector<size_t> SortedPositions(size_t count, PositionOrder before) {
  std::vector<size_t> positions(count);
  for (size_t i = 0; i < count; ++i) positions[i] = i;
  std::sort(positions.begin(), positions.end(), before);
  return positions;
}

namespace {

// Keys that no area's file name has matched yet: only they are warned of,
// so only they need the hints that the areas' names and titles give.
size_t UnnamedKeys = 0;

// By folded entry, then by line: the first line of each entry comes first.
bool KeyBefore(size_t a, size_t b) {
  const ExclusionKey& first = ExclusionKeys[a];
  const ExclusionKey& second = ExclusionKeys[b];
  return first.Folded < second.Folded || (first.Folded == second.Folded && first.Line < second.Line);
}
bool LineBefore(size_t a, size_t b) { return ExclusionKeys[a].Line < ExclusionKeys[b].Line; }

// The list's entries from the names of its lines (trimmed, in line order).
void BuildList(const std::vector<std::string>& names) {
  ExclusionList.clear();
  ExclusionKeys.clear();
  // At their size at once: no copies while they grow (the DOS heap is small).
  ExclusionList.reserve(names.size());
  ExclusionKeys.reserve(names.size());
  for (size_t line = 1; line <= names.size(); ++line) {
    const std::string& name = names[line - 1];
    ExclusionList.push_back(name.substr(0, kExclusionEntryCapacity));
    if (name.empty()) continue;
    ExclusionKey key;
    key.Folded = Folded(ExclusionList.back());
    key.Line = line;
    key.Written = name.substr(0, kShownLineLength);
    ExclusionKeys.push_back(std::move(key));
  }
  // The first line of each distinct entry stays.
  Reorder(ExclusionKeys, SortedPositions(ExclusionKeys.size(), KeyBefore));
  ExclusionKeys.erase(std::unique(ExclusionKeys.begin(), ExclusionKeys.end(),
                                  [](const ExclusionKey& a, const ExclusionKey& b) { return a.Folded == b.Folded; }),
                      ExclusionKeys.end());
  UnnamedKeys = ExclusionKeys.size();
  IndexExclusionHints();
}

// An area's file name as the keys hold it: its first 8 characters, folded.
std::string_view FoldedFileName(std::string_view areaFileName, std::array<char, kExclusionEntryCapacity>& folded) {
  const size_t size = std::min(areaFileName.size(), folded.size());
  for (size_t i = 0; i < size; ++i) folded[i] = FoldedChar(areaFileName[i]);
  return {folded.data(), size};
}

std::string UnmatchedWarning(const ExclusionKey& key) {
  std::string text = std::string(kExclusionFileName) + " line " + std::to_string(key.Line) + ": \"" +
                     ShownStoredText(key.Written) + "\"";
  if (key.Title)
    return text + " is the title of an area, not its file name; write the file name without \".FA\": " +
           ShownStoredText(key.Meant);
  text += " names no file area of FAREAS.DAT";
  if (key.Written.find('.') != std::string::npos) {
    text += "; write the area's file name without \".FA\"";
    if (!key.Meant.empty()) text += ": " + ShownStoredText(key.Meant);
  } else if (key.Written.size() > kExclusionEntryCapacity) {
    text += " (only its first 8 characters count)";
  }
  return text;
}

}  // namespace

void LoadExclusionList() { LoadExclusionListFrom(kExclusionFileName); }

void LoadExclusionListFrom(std::string_view path) {
  ClearExclusionList();
  TextFile file;
  if (!TryOpenText(file, path)) return;
  // The end test follows each read, so a file that opens gives one entry
  // even when it is empty.
  std::vector<std::string> names;
  do {
    names.emplace_back(Trimmed(ReadAnyLine(file, kLineCapacity)));
  } while (!AtEndOfText(file));
  CloseText(file);
  BuildList(names);
}

void SetExclusionList(std::vector<std::string> entries) {
  for (std::string& entry : entries) entry = std::string(Trimmed(entry));
  BuildList(entries);
}

void ClearExclusionList() { BuildList({}); }

bool IsExcluded(std::string_view areaFileName) {
  if (ExclusionKeys.empty() || areaFileName.empty() || areaFileName.size() > kExclusionEntryCapacity) return false;
  std::array<char, kExclusionEntryCapacity> folded;
  return FindExclusionKey(FoldedFileName(areaFileName, folded)) != nullptr;
}

bool NoteAreaForExclusions(std::string_view areaName, std::string_view areaFileName) {
  if (ExclusionKeys.empty()) return false;
  std::array<char, kExclusionEntryCapacity> folded;
  const std::string_view fileName = FoldedFileName(areaFileName, folded);
  ExclusionKey* named = FindExclusionKey(fileName);
  if (named != nullptr && !named->Named) {
    named->Named = true;
    --UnnamedKeys;
  }
  const bool excluded = named != nullptr && areaFileName.size() <= kExclusionEntryCapacity;
  if (UnnamedKeys > 0) NoteExclusionHints(areaName, areaFileName, fileName);
  return excluded;
}

void WarnUnmatchedExclusions() {
  std::vector<const ExclusionKey*> unmatched;
  for (size_t position : SortedPositions(ExclusionKeys.size(), LineBefore))
    if (!ExclusionKeys[position].Named) unmatched.push_back(&ExclusionKeys[position]);
  for (size_t i = 0; i < unmatched.size() && i < kMaxUnmatchedWarnings; ++i) Warn(UnmatchedWarning(*unmatched[i]));
  if (unmatched.size() > kMaxUnmatchedWarnings)
    Warn(std::string(kExclusionFileName) + ": " + std::to_string(unmatched.size() - kMaxUnmatchedWarnings) +
         " more entries name no file area of FAREAS.DAT");
}
