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
// The lists of the areas that the table held entries of when one was last
// noted: 10 at most.
std::vector<AreaList> Lists;

bool TableHoldsArea(int32_t area) {
  return std::any_of(TopTable.begin(), TopTable.end(),
                     [area](const TopEntry& entry) { return entry.AreaIndex == area && !IsEmptyEntry(entry); });
}

}  // namespace

void ForgetAreaLists() { Lists.clear(); }

// Ten comparisons for an area that entered nothing, the most of them.
void NoteListOfArea(int32_t area, const RecordFile& list) {
  if (!TableHoldsArea(area)) return;
  std::erase_if(Lists, [](const AreaList& held) { return !TableHoldsArea(held.Area); });
  Lists.push_back({area, IdentityOf(list)});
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
