#include "bbsfiles/exclusion.h"

#include "bbsfiles/exclusion_keys.h"
#include "bbsfiles/exclusion_testing.h"
#include "platform/dos_chars.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/warnings.h"

#include <algorithm>

std::array<ExclusionEntry, kMaxExclusions> ExclusionList;
size_t ExclusionCount = 0;

namespace {

// How much of a line is looked at: blanks before the name and the name.
constexpr size_t kLineCapacity = 4096;

// The file the list was read from, read again for the whole names of the
// lines that a warning tells (the list keeps only their entries); empty
// for a list set by SetExclusionList.
std::string ListPath;

}  // namespace

std::array<ExclusionKey, kMaxExclusions> ExclusionKeys;
size_t ExclusionKeyCount = 0;

// Shared with the hints (exclusion_keys.h).


bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

const ExclusionEntry& EntryOf(const ExclusionKey& key) { return ExclusionList[key.Line - 1]; }

namespace {

// Below 0, 0 or above 0 as the first text comes before the second, equals
// it or comes after it, both with a to z in upper case (bytes unsigned).
int FoldedOrder(std::string_view first, std::string_view second) {
  for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
    const unsigned char a = UpperAscii(first[i]);
    const unsigned char b = UpperAscii(second[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return first.size() < second.size() ? -1 : first.size() > second.size() ? 1 : 0;
}

}  // namespace

ExclusionKey* FindExclusionKey(std::string_view text) {
  ExclusionKey* const end = ExclusionKeys.data() + ExclusionKeyCount;
  ExclusionKey* const at = std::lower_bound(ExclusionKeys.data(), end, text,
                                            [](const ExclusionKey& key, std::string_view sought) {
                                              return FoldedOrder(EntryOf(key).Text(), sought) < 0;
                                            });
  return at != end && FoldedOrder(EntryOf(*at).Text(), text) == 0 ? at : nullptr;
}

namespace {

// Keys that no area's file name has matched yet: only they are warned of,
// so only they need the hints that the areas' names and titles give.
size_t UnnamedKeys = 0;

// Entry number ExclusionCount + 1 from the name of its line (trimmed), which
// the hints see whole.
void AddEntry(std::string_view name) {
  ExclusionEntry entry;
  entry.Size = static_cast<uint8_t>(std::min(name.size(), kExclusionEntryCapacity));
  std::copy_n(name.begin(), entry.Size, entry.Characters.begin());
  entry.Cut = name.size() > kExclusionEntryCapacity;
  ExclusionList[ExclusionCount++] = entry;
  NoteExclusionLine(ExclusionCount, name);
}

// The keys of the entries: one for each distinct non-empty one (ignoring
// case), at its first line.
void BuildKeys() {
  ExclusionKeyCount = 0;
  for (size_t line = 1; line <= ExclusionCount; ++line)
    if (ExclusionList[line - 1].Size > 0) ExclusionKeys[ExclusionKeyCount++] = {static_cast<uint16_t>(line), false};
  ExclusionKey* const end = ExclusionKeys.data() + ExclusionKeyCount;
  std::sort(ExclusionKeys.data(), end, [](const ExclusionKey& a, const ExclusionKey& b) {
    const int order = FoldedOrder(EntryOf(a).Text(), EntryOf(b).Text());
    return order < 0 || (order == 0 && a.Line < b.Line);
  });
  ExclusionKeyCount = static_cast<size_t>(
      std::unique(ExclusionKeys.data(), end,
                  [](const ExclusionKey& a, const ExclusionKey& b) {
                    return FoldedOrder(EntryOf(a).Text(), EntryOf(b).Text()) == 0;
                  }) -
      ExclusionKeys.data());
  UnnamedKeys = ExclusionKeyCount;
  IndexExclusionHints();
}

// An empty list, its keys and hints included (the records past the count
// are not looked at).
void ClearEntries() {
  ExclusionCount = 0;
  ListPath.clear();
  ForgetCutLineStarts();
  BuildKeys();
}

// The name of a line as a warning shows it: at most its first 40 characters.
std::string ShownName(std::string_view name) { return ShownStoredText(name.substr(0, kShownNameLength)); }

// A key told by a warning, with its line's name as far as a warning shows it.
struct ToldKey {
  const ExclusionKey* Key = nullptr;
  std::string Written;
};

// The whole names of the told keys (in the order of their lines) whose
// entries were cut, read again from the list's file: each from where its
// line starts, where that was kept, else line by line from the one after
// the line read last, and only as much of it as the list looked at. A line
// that no longer gives its entry (the file changed meanwhile), or a file
// that no longer opens, leaves the entry; one that is no regular file now
// is told, with what the run used.
void ReadWrittenNames(ToldKey* told, size_t count) {
  bool anyCut = false;
  for (size_t i = 0; i < count; ++i) anyCut |= EntryOf(*told[i].Key).Cut;
  TextFile file;
  if (!anyCut || ListPath.empty() ||
      !TryOpenText(file, ListPath,
                   "the list read from it at the start of the run is used, and the warnings on its lines show their "
                   "entries only"))
    return;
  size_t line = 1;  // the line whose bytes come next
  for (size_t i = 0; i < count; ++i) {
    const ExclusionKey& key = *told[i].Key;
    if (!EntryOf(key).Cut) continue;
    if (MoveToCutLine(file, key.Line)) line = key.Line;
    for (; line < key.Line && !AtEndOfText(file); ++line) ReadAnyLine(file, 0);
    if (line < key.Line) break;
    const std::string read = ReadLineStart(file, kLineCapacity);
    const std::string_view name = Trimmed(read);
    if (name.substr(0, kExclusionEntryCapacity) == EntryOf(key).Text())
      told[i].Written = std::string(name.substr(0, kShownNameLength));
  }
  CloseText(file);
}

std::string UnmatchedWarning(const ToldKey& told) {
  const std::string& written = told.Written;
  const ExclusionHint hint = HintFor(*told.Key);
  std::string text = std::string(kExclusionFileName) + " line " + std::to_string(told.Key->Line) + ": \"" +
                     ShownStoredText(written) + "\"";
  if (hint.Title)
    return text + " is the title of an area, not its file name; write the file name without \".FA\": " +
           ShownStoredText(hint.Meant);
  text += " names no file area of FAREAS.DAT";
  if (written.find('.') != std::string::npos) {
    text += "; write the area's file name without \".FA\"";
    if (!hint.Meant.empty()) text += ": " + ShownStoredText(hint.Meant);
  } else if (EntryOf(*told.Key).Cut) {
    text += " (only its first 8 characters count)";
  }
  return text;
}

}  // namespace

void LoadExclusionList() { LoadExclusionListFrom(kExclusionFileName); }

void LoadExclusionListFrom(std::string_view path) {
  ClearEntries();
  TextFile file;
  if (!TryOpenText(file, path)) return;
  // The end test follows each read, so a file that opens gives one entry
  // even when it is empty.
  do {
    const std::string line = ReadAnyLine(file, kLineCapacity);
    if (ExclusionCount == kMaxExclusions) {
      Warn(std::string(kExclusionFileName) + " line " + std::to_string(kMaxExclusions + 1) + ": \"" +
           ShownName(Trimmed(line)) + "\" and any lines after it are left out: the list holds at most " +
           std::to_string(kMaxExclusions) + " entries");
      break;
    }
    AddEntry(Trimmed(line));
    NoteListLineRead(file);
  } while (!AtEndOfText(file));
  CloseText(file);
  ListPath = std::string(path);
  BuildKeys();
}

void SetExclusionList(std::vector<std::string> entries) {
  ClearEntries();
  for (const std::string& entry : entries)
    if (ExclusionCount < kMaxExclusions) AddEntry(Trimmed(entry));
  BuildKeys();
}

void ClearExclusionList() { ClearEntries(); }

bool IsExcluded(std::string_view areaFileName) {
  if (areaFileName.empty() || areaFileName.size() > kExclusionEntryCapacity) return false;
  return FindExclusionKey(areaFileName) != nullptr;
}

bool NoteAreaForExclusions(std::string_view areaName, std::string_view areaFileName) {
  if (ExclusionKeyCount == 0) return false;
  ExclusionKey* named = FindExclusionKey(areaFileName.substr(0, kExclusionEntryCapacity));
  if (named != nullptr && !named->Named) {
    named->Named = true;
    --UnnamedKeys;
  }
  const bool excluded = named != nullptr && areaFileName.size() <= kExclusionEntryCapacity;
  if (UnnamedKeys > 0) NoteExclusionHints(areaName, areaFileName);
  return excluded;
}

void WarnUnmatchedExclusions() {
  // The keys that no area named, in the order of their lines.
  ToldKey told[kMaxUnmatchedWarnings];
  size_t toldCount = 0;
  size_t unmatched = 0;
  for (size_t line = 1; line <= ExclusionCount; ++line) {
    const ExclusionEntry& entry = ExclusionList[line - 1];
    const ExclusionKey* key = entry.Size == 0 ? nullptr : FindExclusionKey(entry.Text());
    if (key == nullptr || key->Line != line || key->Named) continue;
    if (toldCount < kMaxUnmatchedWarnings) told[toldCount++] = {key, std::string(entry.Text())};
    ++unmatched;
  }
  ReadWrittenNames(told, toldCount);
  for (size_t i = 0; i < toldCount; ++i) Warn(UnmatchedWarning(told[i]));
  if (unmatched > kMaxUnmatchedWarnings)
    Warn(std::string(kExclusionFileName) + ": " + std::to_string(unmatched - kMaxUnmatchedWarnings) +
         " more entries name no file area of FAREAS.DAT");
}
