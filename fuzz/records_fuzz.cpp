// Every record decoder on arbitrary bytes: the input, cut or filled with
// zeros to each record's size, must decode to texts within their fields.
#include "bbsfiles/records.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Sized(const uint8_t* data, size_t size, size_t recordSize) {
  std::vector<uint8_t> record(recordSize, 0);
  for (size_t i = 0; i < size && i < recordSize; ++i) record[i] = data[i];
  return record;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ConfigRecord config = DecodeConfigRecord(Sized(data, size, kConfigRecordSize));
  Check(config.DataPath.size() <= kDataPathCapacity && config.TextPath.size() <= 255);

  const FileAreaRecord area = DecodeFileAreaRecord(Sized(data, size, kFileAreaRecordSize));
  Check(area.AreaName.size() <= kAreaNameCapacity && area.AreaFileName.size() <= kAreaFileNameCapacity &&
        area.AreaDirPath.size() <= 255);

  // The same leading bytes as a file record and as a description entry, so
  // that the two can match.
  const FileRecord file = DecodeFileRecord(Sized(data, size, kFileRecordSize));
  Check(FileName(file).size() <= kFileNameCapacity);
  DescriptionOffset(file);
  DescriptionLength(file);
  Check(Downloads(file) == Downloads(std::span<const uint8_t>(file.Bytes)));

  const DescriptionEntry entry = DecodeDescriptionEntry(Sized(data, size, kEntryNameSize));
  Check(entry.EntryName.size() <= kEntryNameCapacity);
  Check(entry.EntryName.size() == std::min<size_t>(entry.NameLength, kEntryNameCapacity));
  const bool matches = EntryMatches(entry, file);
  // Decoded from the same leading bytes, the two match exactly when the
  // length byte fits the entry's field.
  Check(matches == (entry.NameLength <= kEntryNameCapacity));
  return 0;
}
