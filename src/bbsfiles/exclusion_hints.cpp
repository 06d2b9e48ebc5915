// The hints of the exclusion list's warnings: what an entry that names no
// area probably meant, learnt from the areas as the scan meets them.
#include "bbsfiles/exclusion.h"
#include "bbsfiles/exclusion_keys.h"

#include "bbsfiles/colour_codes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// For the keys whose line holds a dot ("CDROM.FA"): the part before the
// dot, folded, with the key's index; sorted.
std::vector<std::pair<std::string, size_t>> Stems;
// The characters that the keys start with: a title whose first character
// is none of them names no key.
std::array<bool, 256> KeyStarts{};

bool StemBefore(size_t a, size_t b) { return Stems[a] < Stems[b]; }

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

}  // namespace

void IndexExclusionHints() {
  Stems.clear();
  for (size_t i = 0; i < ExclusionKeys.size(); ++i) {
    const std::string& written = ExclusionKeys[i].Written;
    const size_t dot = written.find('.');
    if (dot != std::string::npos) Stems.emplace_back(Folded(Trimmed(std::string_view(written).substr(0, dot))), i);
  }
  Reorder(Stems, SortedPositions(Stems.size(), StemBefore));
  KeyStarts = {};
  for (const ExclusionKey& key : ExclusionKeys) KeyStarts[static_cast<unsigned char>(key.Folded.front())] = true;
}

void NoteExclusionHints(std::string_view areaName, std::string_view areaFileName, std::string_view fileName) {
  // An entry written as the list's file name, "CDROM.FA".
  const auto stemBefore = [](const std::pair<std::string, size_t>& stem, std::string_view name) { return stem.first < name; };
  for (auto at = std::lower_bound(Stems.begin(), Stems.end(), fileName, stemBefore);
       at != Stems.end() && at->first == fileName; ++at)
    if (ExclusionKeys[at->second].Meant.empty()) ExclusionKeys[at->second].Meant = std::string(areaFileName);
  // An entry written as the area's title, "Games and fun".
  std::array<char, kExclusionEntryCapacity> characters;
  const std::string_view title = TitleEntry(areaName, characters);
  ExclusionKey* key = title.empty() ? nullptr : FindExclusionKey(title);
  if (key != nullptr && key->Meant.empty() && key->Written.find('.') == std::string::npos) {
    key->Meant = std::string(areaFileName);
    key->Title = true;
  }
}
