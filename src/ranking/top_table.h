// The ten-slot table of the most downloaded files.
#pragma once

#include "bbsfiles/records.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

constexpr int kTopSlots = 10;
/// The longest Description a slot holds.
constexpr size_t kDescriptionCapacity = 45;

/// One slot: the file's record, its area's number, name and description.
struct TopEntry {
  FileRecord Record;
  int32_t AreaIndex = 0;
  std::string Description;  // at most 45 characters
  std::string AreaName;     // its area's name (set with the description)
};

/// Slots 1 to 10 are TopTable[0] to TopTable[9]; slot 1 is the top place.
extern std::array<TopEntry, kTopSlots> TopTable;

/// Makes every slot an empty entry.
void ClearTopTable();
/// Enters the record where the placement rule puts it, or nowhere. Only
/// Downloads decides; a record whose count equals a held one goes directly
/// below the highest entry of that count, not below the last of them, so
/// equal counts met as A, B, C stand A, C, B. This is the board's own rule:
/// callers compare bulletins with it, keep it.
void PlaceRecord(const FileRecord& record, int32_t area);
/// The same for a record still in the file's buffer; its bytes are copied
/// only when it enters the table.
void PlaceRecord(std::span<const uint8_t> record, int32_t area);
/// Offers every whole record of a block read from a list, in order, with
/// the same outcome as PlaceRecord for each: a record's count is read from
/// the block and compared with the lowest count that still enters the table
/// (EntryThreshold); only a record that enters goes through PlaceRecord.
void PlaceRecords(std::span<const uint8_t> records, int32_t area);
/// The lowest count that PlaceRecord enters into the table as it stands:
/// slot 10's count when slot 9 holds the same count (the record then goes
/// directly below the highest entry of that count, above slot 10), else one
/// more than slot 10's. Above 65535 when nothing enters any more.
uint32_t EntryThreshold();
/// Makes room at position (1 to 10) and stores the record there.
void InsertEntry(int position, const FileRecord& record, int32_t area);
void InsertEntry(int position, std::span<const uint8_t> record, int32_t area);
/// True for a slot that holds no file: every byte of its record is zero.
bool IsEmptyEntry(const TopEntry& entry);
