// The hints of the exclusion list's warnings: what an entry that names no
// area probably meant, learnt from the areas as the scan meets them, and
// where the lines whose names were cut start, for the warnings to read the
// names again. They live here, beside the list's fixed records, in layouts
// of their own.
#include "bbsfiles/exclusion.h"
#include "bbsfiles/exclusion_keys.h"

#include "bbsfiles/colour_codes.h"
#include "platform/dos_chars.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// The text with a to z in upper case.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = UpperAscii(c);
  return folded;
}

// The lines read whose name holds a dot ("CDROM.FA"), with the part
// before the dot, folded: until the keys are indexed.
std::vector<std::pair<size_t, std::string>> DottedLines;
// For the keys whose line holds a dot: the part before the dot, folded,
// with the key's index; sorted.
std::vector<std::pair<std::string, size_t>> Stems;
// For each key (by index): whether its line holds a dot, and its hint.
struct KeyHint {
  bool Dotted = false;
  std::string Meant;
  bool Title = false;
};
std::vector<KeyHint> Hints;
// The characters that the keys start with: a title whose first character
// is none of them names no key.
std::array<bool, 256> KeyStarts{};
// Where the lines whose names were cut start in the list's file, by line,
// in the order of the lines; and where the line being read starts.
std::vector<std::pair<size_t, uint64_t>> CutLineStarts;
uint64_t LineStart = 0;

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
    const char folded = UpperAscii(c);
    if (size == 0 && !KeyStarts[static_cast<unsigned char>(folded)]) return {};
    if (size < characters.size()) {
      characters[size++] = folded;
    } else if (!IsBlank(c)) {
      return std::string_view(characters.data(), size);  // more follows: the blanks within count
    }
  }
  return Trimmed(std::string_view(characters.data(), size));
}

size_t IndexOf(const ExclusionKey& key) { return static_cast<size_t>(&key - ExclusionKeys.data()); }

}  // namespace

void NoteExclusionLine(size_t line, std::string_view name) {
  const size_t dot = name.substr(0, kShownNameLength).find('.');
  if (dot != std::string_view::npos) DottedLines.emplace_back(line, Folded(Trimmed(name.substr(0, dot))));
}

void IndexExclusionHints() {
  Stems.clear();
  Hints.assign(ExclusionKeyCount, KeyHint{});
  for (const auto& [line, stem] : DottedLines) {
    const ExclusionKey* key = FindExclusionKey(ExclusionList[line - 1].Text());
    if (key == nullptr || key->Line != line) continue;  // not the first line of its entry
    Hints[IndexOf(*key)].Dotted = true;
    Stems.emplace_back(stem, IndexOf(*key));
  }
  DottedLines.clear();
  std::sort(Stems.begin(), Stems.end());
  KeyStarts = {};
  for (size_t i = 0; i < ExclusionKeyCount; ++i)
    KeyStarts[static_cast<unsigned char>(UpperAscii(EntryOf(ExclusionKeys[i]).Text().front()))] = true;
}

void NoteExclusionHints(std::string_view areaName, std::string_view areaFileName) {
  // An entry written as the list's file name, "CDROM.FA".
  const std::string fileName = Folded(areaFileName.substr(0, kExclusionEntryCapacity));
  const auto stemBefore = [](const std::pair<std::string, size_t>& stem, std::string_view name) { return stem.first < name; };
  for (auto at = std::lower_bound(Stems.begin(), Stems.end(), fileName, stemBefore);
       at != Stems.end() && at->first == fileName; ++at)
    if (Hints[at->second].Meant.empty()) Hints[at->second].Meant = std::string(areaFileName);
  // An entry written as the area's title, "Games and fun".
  std::array<char, kExclusionEntryCapacity> characters;
  const std::string_view title = TitleEntry(areaName, characters);
  const ExclusionKey* key = title.empty() ? nullptr : FindExclusionKey(title);
  if (key == nullptr) return;
  KeyHint& hint = Hints[IndexOf(*key)];
  if (hint.Meant.empty() && !hint.Dotted) {
    hint.Meant = std::string(areaFileName);
    hint.Title = true;
  }
}

ExclusionHint HintFor(const ExclusionKey& key) {
  const KeyHint& hint = Hints[IndexOf(key)];
  return {hint.Meant, hint.Title};
}

void NoteListLineRead(const TextFile& file) {
  if (ExclusionCount > 0 && ExclusionList[ExclusionCount - 1].Cut) CutLineStarts.emplace_back(ExclusionCount, LineStart);
  LineStart = TextPosition(file);
}

bool MoveToCutLine(TextFile& file, size_t line) {
  const auto at = std::lower_bound(CutLineStarts.begin(), CutLineStarts.end(), std::pair<size_t, uint64_t>(line, 0));
  if (at == CutLineStarts.end() || at->first != line) return false;
  SeekText(file, at->second);
  return true;
}

void ForgetCutLineStarts() {
  CutLineStarts.clear();
  LineStart = 0;
}
