#include "bbsfiles/exclusion.h"

#include "bbsfiles/colour_codes.h"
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

// A distinct non-empty entry, as matched and as told.
struct ExclusionKey {
  std::string Folded;   // the entry with a to z in upper case
  size_t Line = 0;      // the first line that gives it
  std::string Written;  // that line's name as typed
  bool Named = false;   // an area's file name matched it
  std::string Meant;    // the file name of the area it probably meant
  bool Title = false;   // it was that area's title
};

// Sorted by Folded; and, for lines that hold a dot ("CDROM.FA"), the part
// before the dot, folded, with its key's index.
std::vector<ExclusionKey> Keys;
std::vector<std::pair<std::string, size_t>> Stems;
// Keys that no area's file name has matched yet: only they are warned of,
// so only they need the hints that the areas' names and titles give.
size_t UnnamedKeys = 0;
// The characters that the keys start with: a title whose first character
// is none of them names no key.
std::array<bool, 256> KeyStarts{};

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

// The key equal to the folded text, if any.
ExclusionKey* FindKey(std::string_view folded) {
  const auto at = std::lower_bound(Keys.begin(), Keys.end(), folded,
                                   [](const ExclusionKey& key, std::string_view text) { return key.Folded < text; });
  return at != Keys.end() && at->Folded == folded ? &*at : nullptr;
}

// The three orders that the keys and stems are sorted in, all by one sort
// of positions: one instance of the sort instead of one for each record
// type and order, which keeps the code small enough for the DOS build.
using PositionOrder = bool (*)(size_t, size_t);

std::vector<size_t> SortedPositions(size_t count, PositionOrder before) {
  std::vector<size_t> positions(count);
  for (size_t i = 0; i < count; ++i) positions[i] = i;
  std::sort(positions.begin(), positions.end(), before);
  return positions;
}

// By folded entry, then by line: the first line of each entry comes first.
bool KeyBefore(size_t a, size_t b) {
  return Keys[a].Folded < Keys[b].Folded || (Keys[a].Folded == Keys[b].Folded && Keys[a].Line < Keys[b].Line);
}
bool StemBefore(size_t a, size_t b) { return Stems[a] < Stems[b]; }
bool LineBefore(size_t a, size_t b) { return Keys[a].Line < Keys[b].Line; }

// Puts the elements in the order of the positions.
template <typename T>
void Reorder(std::vector<T>& elements, const std::vector<size_t>& positions) {
  std::vector<T> ordered;
  ordered.reserve(elements.size());
  for (size_t position : positions) ordered.push_back(std::move(elements[position]));
  elements = std::move(ordered);
}

// The list's entries from the names of its lines (trimmed, in line order).
void BuildList(const std::vector<std::string>& names) {
  ExclusionList.clear();
  Keys.clear();
  Stems.clear();
  for (size_t line = 1; line <= names.size(); ++line) {
    const std::string& name = names[line - 1];
    ExclusionList.push_back(name.substr(0, kExclusionEntryCapacity));
    if (name.empty()) continue;
    ExclusionKey key;
    key.Folded = Folded(ExclusionList.back());
    key.Line = line;
    key.Written = name.substr(0, kShownLineLength);
    Keys.push_back(std::move(key));
  }
  // The first line of each distinct entry stays.
  Reorder(Keys, SortedPositions(Keys.size(), KeyBefore));
  Keys.erase(std::unique(Keys.begin(), Keys.end(),
                         [](const ExclusionKey& a, const ExclusionKey& b) { return a.Folded == b.Folded; }),
             Keys.end());
  for (size_t i = 0; i < Keys.size(); ++i) {
    const size_t dot = Keys[i].Written.find('.');
    if (dot != std::string::npos) Stems.emplace_back(Folded(Trimmed(std::string_view(Keys[i].Written).substr(0, dot))), i);
  }
  Reorder(Stems, SortedPositions(Stems.size(), StemBefore));
  UnnamedKeys = Keys.size();
  KeyStarts = {};
  for (const ExclusionKey& key : Keys) KeyStarts[static_cast<unsigned char>(key.Folded.front())] = true;
}

// An area's file name as the keys hold it: its first 8 characters, folded.
std::string_view FoldedFileName(std::string_view areaFileName, std::array<char, kExclusionEntryCapacity>& folded) {
  const size_t size = std::min(areaFileName.size(), folded.size());
  for (size_t i = 0; i < size; ++i) folded[i] = FoldedChar(areaFileName[i]);
  return {folded.data(), size};
}

// The first 8 characters of a title as the screen shows it (its colour
// codes acted upon, not shown), folded, without the blanks and tabs around
// them: what a line naming the area by its title gives. Only as much of the
// title is looked at as that needs.
std::string_view TitleEntry(std::string_view areaName, std::array<char, kExclusionEntryCapacity>& characters) {
  size_t size = 0;
  for (size_t i = 0; i < areaName.size(); ++i) {
    if (ColourCodeAt(areaName, i)) {
      i += 2;
      continue;
    }
    const char c = areaName[i];
    if (size == 0 && IsBlank(c)) continue;
    const char folded = FoldedChar(c);
    if (size == 0 && !KeyStarts[static_cast<unsigned char>(folded)]) return {};
    if (size < characters.size()) {
      characters[size++] = folded;
    } else if (!IsBlank(c)) {
      return std::string_view(characters.data(), size);  // more follows: the blanks within count
    }
  }
  return Trimmed(std::string_view(characters.data(), size));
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
  if (Keys.empty() || areaFileName.empty() || areaFileName.size() > kExclusionEntryCapacity) return false;
  std::array<char, kExclusionEntryCapacity> folded;
  return FindKey(FoldedFileName(areaFileName, folded)) != nullptr;
}

bool NoteAreaForExclusions(std::string_view areaName, std::string_view areaFileName) {
  if (Keys.empty()) return false;
  std::array<char, kExclusionEntryCapacity> folded;
  const std::string_view fileName = FoldedFileName(areaFileName, folded);
  ExclusionKey* named = FindKey(fileName);
  if (named != nullptr && !named->Named) {
    named->Named = true;
    --UnnamedKeys;
  }
  const bool excluded = named != nullptr && areaFileName.size() <= kExclusionEntryCapacity;
  if (UnnamedKeys == 0) return excluded;
  // An entry written as the list's file name, "CDROM.FA".
  const auto stemBefore = [](const std::pair<std::string, size_t>& stem, std::string_view name) { return stem.first < name; };
  for (auto at = std::lower_bound(Stems.begin(), Stems.end(), fileName, stemBefore);
       at != Stems.end() && at->first == fileName; ++at)
    if (Keys[at->second].Meant.empty()) Keys[at->second].Meant = std::string(areaFileName);
  // An entry written as the area's title, "Games and fun".
  std::array<char, kExclusionEntryCapacity> characters;
  const std::string_view title = TitleEntry(areaName, characters);
  ExclusionKey* key = title.empty() ? nullptr : FindKey(title);
  if (key != nullptr && key->Meant.empty() && key->Written.find('.') == std::string::npos) {
    key->Meant = std::string(areaFileName);
    key->Title = true;
  }
  return excluded;
}

void WarnUnmatchedExclusions() {
  std::vector<const ExclusionKey*> unmatched;
  for (size_t position : SortedPositions(Keys.size(), LineBefore))
    if (!Keys[position].Named) unmatched.push_back(&Keys[position]);
  for (size_t i = 0; i < unmatched.size() && i < kMaxUnmatchedWarnings; ++i) Warn(UnmatchedWarning(*unmatched[i]));
  if (unmatched.size() > kMaxUnmatchedWarnings)
    Warn(std::string(kExclusionFileName) + ": " + std::to_string(unmatched.size() - kMaxUnmatchedWarnings) +
         " more entries name no file area of FAREAS.DAT");
}
