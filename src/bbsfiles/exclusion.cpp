#include "bbsfiles/exclusion.h"

#include "platform/files.h"

std::array<std::string, kMaxExclusions> ExclusionList;
int16_t ExclusionCount = 0;

void LoadExclusionList() { LoadExclusionListFrom(kExclusionFileName); }

void LoadExclusionListFrom(std::string_view path) {
  ExclusionCount = 0;
  TextFile file;
  if (!TryOpenText(file, path)) return;
  // The end test follows each read, so a file that opens gives one entry
  // even when it is empty.
  do {
    ExclusionList[ExclusionCount] = ReadLineLimited(file, kExclusionEntryCapacity);
    ++ExclusionCount;
  } while (ExclusionCount < kMaxExclusions && !AtEndOfText(file));
  CloseText(file);
}

bool IsExcluded(std::string_view areaFileName) {
  for (int i = 0; i < ExclusionCount; ++i)
    if (ExclusionList[i] == areaFileName) return true;
  return false;
}
