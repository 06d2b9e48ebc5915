#include "ranking/description_lookup.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/warnings.h"
#include "ranking/area_scan.h"
#include "ranking/board_change.h"
#include "ranking/top_table.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t kCarriageReturn = 13;

// The start of a warning about the entry's description.
std::string NoDescriptionFor(const TopEntry& entry) {
  return "no description for \"" + ShownStoredText(FileName(entry.Record)) + "\": ";
}

// Opens the .FAD; a missing one (or a missing directory) is told in a
// warning and gives false. Every other failure ends the run, as does an
// area whose list is no longer the one the entry was read from.
bool OpenDescriptions(RecordFile& file, const std::string& path, const FileAreaRecord& area, const TopEntry& entry) {
  IoFailure failure;
  const bool opened = TryOpenRecordFile(file, path, 1, failure);
  EndIfListReplaced(area, entry);
  if (opened) return true;
  if (failure.Code != kFileNotFound && failure.Code != kPathNotFound) FatalIoError(failure);
  Warn(NoDescriptionFor(entry) + ShownStoredPath(path, failure.HostPath) + " is missing");
  return false;
}

// The first line of the file's description, looked up in its area's .FAD;
// the slot takes the area's name on the way.
std::string LookUpDescription(TopEntry& entry) {
  SeekRecord(AreaTable, static_cast<uint64_t>(entry.AreaIndex));
  const FileAreaRecord area = DecodeFileAreaRecord(ReadRecord(AreaTable));
  entry.AreaName = area.AreaName;

  RecordFile descriptions;
  const std::string path = DescriptionFilePath(area);
  if (!OpenDescriptions(descriptions, path, area, entry)) return {};
  // A negative offset lies outside the file just as one beyond its end does.
  const int32_t offset = DescriptionOffset(entry.Record);
  SeekRecord(descriptions, offset < 0 ? RecordCount(descriptions) : static_cast<uint64_t>(offset));
  std::array<uint8_t, kEntryNameSize> name;
  ReadBlock(descriptions, name.data(), name.size());

  std::string text;
  const DescriptionEntry found = DecodeDescriptionEntry(name);
  if (EntryMatches(found, entry.Record)) {
    std::array<uint8_t, kDescriptionCapacity> buffer;
    const size_t wanted = std::min<size_t>(DescriptionLength(entry.Record), buffer.size());
    const size_t got = ReadBlockCounted(descriptions, buffer.data(), wanted);
    const auto end = std::find(buffer.begin(), buffer.begin() + got, kCarriageReturn);
    text.assign(buffer.begin(), end);
  } else {
    const std::string named = found.NameLength > kEntryNameCapacity
                                  ? "holds no file name"
                                  : "names \"" + ShownStoredText(found.EntryName) + "\"";
    Warn(NoDescriptionFor(entry) + "the entry at byte " + std::to_string(offset) + " of " +
         ShownStoredPath(path, descriptions.HostPath) + " " + named);
  }
  CloseFile(descriptions);
  return text;
}

}  // namespace

void ReadDescriptions() {
  for (TopEntry& entry : TopTable) {
    entry.Description.clear();
    entry.AreaName.clear();
    // A slot that holds no file has no description to look up.
    // A check goes on with the next slot after one that fails.
    if (!IsEmptyEntry(entry)) GoOnPastFailure([&entry] { entry.Description = LookUpDescription(entry); });
  }
  CloseFile(AreaTable);
}
