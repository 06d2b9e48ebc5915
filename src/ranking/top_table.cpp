/*
 * Keeps the ranking in the global TopTable, in falling order of downloads, where an unused slot is
 * an all-zero record that counts as 0. PlaceRecords drops records below EntryThreshold and hands
 * the rest to PlaceRecord, which picks the slot and has InsertEntry shift the lower ones down.
 * InsertEntry compares no counts, so the order rests on the position it is given.
 */
#include "ranking/top_table.h"

#include <algorithm>
#include <utility>

std::array<TopEntry, kTopSlots> TopTable;

void ClearTopTable() {
  for (TopEntry& entry : TopTable) entry = TopEntry{};
}

void PlaceRecord(const FileRecord& record, int32_t area) {
  PlaceRecord(std::span<const uint8_t>(record.Bytes), area);
}

void PlaceRecord(std::span<const uint8_t> record, int32_t area) {
  uint16_t count = Downloads(record);
  // The table is in falling order, so a count below slot 10's passes no slot.
  if (count < Downloads(TopTable[kTopSlots - 1].Record)) return;
  for (int slot = 1; slot <= kTopSlots; ++slot) {
    uint16_t held = Downloads(TopTable[slot - 1].Record);
    if (held == count) {
      // A tie with slot 10 alone has no slot below it, so the record is dropped.
      if (slot < kTopSlots) InsertEntry(slot + 1, record, area);
      return;
    }
    if (held < count) {
      InsertEntry(slot, record, area);
      return;
    }
  }
}

uint32_t EntryThreshold() {
  const uint32_t tenth = Downloads(TopTable[kTopSlots - 1].Record);
  const uint32_t ninth = Downloads(TopTable[kTopSlots - 2].Record);
  return ninth == tenth ? tenth : tenth + 1;
}

void PlaceRecords(std::span<const uint8_t> records, int32_t area) {
  const uint8_t* record = records.data();
  // Rounds down to whole records, which the loop's test for end relies on: 200 bytes hold two
  // records of 93, and the last 14 are left out.
  const uint8_t* const end = record + records.size() / kFileRecordSize * kFileRecordSize;
  uint32_t threshold = EntryThreshold();
  for (; record != end; record += kFileRecordSize) {
    const uint32_t count = uint32_t{record[kDownloadsOffset]} | uint32_t{record[kDownloadsOffset + 1]} << 8;
    if (count < threshold) continue;
    PlaceRecord(std::span<const uint8_t>(record, kFileRecordSize), area);
    threshold = EntryThreshold();
  }
}

void InsertEntry(int position, const FileRecord& record, int32_t area) {
  InsertEntry(position, std::span<const uint8_t>(record.Bytes), area);
}

void InsertEntry(int position, std::span<const uint8_t> record, int32_t area) {
  if (position < 1 || position > kTopSlots || record.size() < kFileRecordSize) return;
  // Runs from the bottom up, so that each entry is moved before its slot is overwritten; slot 10's
  // old entry is lost.
  for (int slot = kTopSlots; slot > position; --slot)
    TopTable[slot - 1] = std::move(TopTable[slot - 2]);
  TopEntry& entry = TopTable[position - 1];
  std::copy_n(record.begin(), kFileRecordSize, entry.Record.Bytes.begin());
  // Description and AreaName are not set here; ReadDescriptions clears and fills them later.
  entry.AreaIndex = area;
}

bool IsEmptyEntry(const TopEntry& entry) {
  return std::all_of(entry.Record.Bytes.begin(), entry.Record.Bytes.end(),
                     [](uint8_t b) { return b == 0; });
}
