#include "ranking/description_lookup.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/files.h"
#include "ranking/area_scan.h"
#include "ranking/top_table.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint8_t kCarriageReturn = 13;

// The first line of the file's description, looked up in its area's .FAD.
std::string LookUpDescription(const TopEntry& entry) {
  SeekRecord(AreaTable, static_cast<uint64_t>(entry.AreaIndex));
  const FileAreaRecord area = DecodeFileAreaRecord(ReadRecord(AreaTable));

  RecordFile descriptions;
  OpenRecordFile(descriptions, DescriptionFilePath(area), 1);
  // A negative offset lies outside the file just as one beyond its end does.
  const int32_t offset = DescriptionOffset(entry.Record);
  SeekRecord(descriptions, offset < 0 ? RecordCount(descriptions) : static_cast<uint64_t>(offset));
  std::array<uint8_t, kEntryNameSize> name;
  ReadBlock(descriptions, name.data(), name.size());

  std::string text;
  if (EntryMatches(DecodeDescriptionEntry(name), entry.Record)) {
    std::array<uint8_t, kDescriptionCapacity> buffer;
    const size_t wanted = std::min<size_t>(DescriptionLength(entry.Record), buffer.size());
    const size_t got = ReadBlockCounted(descriptions, buffer.data(), wanted);
    const auto end = std::find(buffer.begin(), buffer.begin() + got, kCarriageReturn);
    text.assign(buffer.begin(), end);
  }
  CloseFile(descriptions);
  return text;
}

}  // namespace

void ReadDescriptions() {
  for (TopEntry& entry : TopTable) {
    entry.Description.clear();
    // A slot that holds no file has no description to look up.
    if (!IsEmptyEntry(entry)) entry.Description = LookUpDescription(entry);
  }
  CloseFile(AreaTable);
}
