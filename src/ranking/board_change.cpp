#include "ranking/board_change.h"

#include "bbsfiles/paths.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The list that an area's entries were read from.
struct AreaList {
  int32_t Area = 0;
  FileIdentity List;
};
// The lists of the areas that the table holds entries of: 10 at most, and
// one more while an area's are noted.
std::vector<AreaList> Lists;

bool TableHoldsArea(int32_t area) {
  return std::any_of(TopTable.begin(), TopTable.end(),
                     [area](const TopEntry& entry) { return !IsEmptyEntry(entry) && entry.AreaIndex == area; });
}

}  // namespace

void ForgetAreaLists() { Lists.clear(); }

void NoteListOfArea(int32_t area, const RecordFile& list) {
  std::erase_if(Lists, [](const AreaList& held) { return !TableHoldsArea(held.Area); });
  if (TableHoldsArea(area)) Lists.push_back({area, IdentityOf(list)});
}

void EndIfListReplaced(const FileAreaRecord& area, const TopEntry& entry) {
  const auto held = std::find_if(Lists.begin(), Lists.end(),
                                 [&entry](const AreaList& list) { return list.Area == entry.AreaIndex; });
  if (held == Lists.end()) return;
  std::string listPath;
  FileListPath(area, listPath);
  if (StillTheFile(listPath, held->List)) return;
  IoFailure failure;
  failure.Code = kDiskReadError;
  failure.Operation = IoOperation::ReadRecord;
  failure.HostPath = SpelledDosPath(listPath).HostPath;
  failure.StoredPath = std::move(listPath);
  failure.Reason =
      "the board changed during the run: this is no longer the file list that the scan read, so the descriptions "
      "beside it are another board's; run again";
  FatalIoError(failure);
}
