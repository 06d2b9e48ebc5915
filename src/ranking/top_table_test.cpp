/*
 * Checks the placement rule, and the block version of it, on the global TopTable, which is cleared
 * before each run of offers. Offers of a name and a count are encoded into records and placed; the
 * table is then read back as ten names, with areas where those matter. Written-out tables pin the
 * rule itself, while PlaceRecords is held to the table that PlaceRecord gives for the same records
 * one at a time.
 */
#include "ranking/top_table.h"

#include "bbsfiles/board_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

struct Offer {
  std::string Name;
  uint16_t Downloads;
};

// Encodes and decodes again, so the record has the byte layout of one in a list; the two zeros are
// the description's offset and length.
FileRecord RecordOf(const Offer& offer) {
  return DecodeFileRecord(EncodeFileRecord(offer.Name, 0, 0, offer.Downloads));
}

// The file names in slots 1 to 10; "" for an empty entry.
std::vector<std::string> SlotNames() {
  std::vector<std::string> names;
  for (const TopEntry& entry : TopTable) names.emplace_back(IsEmptyEntry(entry) ? "" : FileName(entry.Record));
  return names;
}

// Files F<first> down to F<first - count + 1>, each with its number as count.
std::vector<Offer> Descending(int first, int count) {
  std::vector<Offer> offers;
  // Descending(12, 10) gives F12 down to F3, a full table with 3 in slot 10.
  for (int i = first; i > first - count; --i) offers.push_back({"F" + std::to_string(i), static_cast<uint16_t>(i)});
  return offers;
}

std::vector<Offer> Then(std::vector<Offer> offers, std::initializer_list<Offer> more) {
  offers.insert(offers.end(), more);
  return offers;
}

TEST(PlaceRecordTest, PlacementRule) {
  struct Case {
    const char* What;
    std::vector<Offer> Offers;  // in the order met
    std::vector<std::string> Slots;
  };
  // In the first case c goes below b, the highest 7, and so does e, which pushes c and d down to
  // slots 4 and 5; f with 8 then takes slot 2, above b. An empty slot counts as 0, so z with 0
  // lands below the first empty one and leaves a gap above itself.
  const Case cases[] = {
      {"9 7 7 5, then 7, then 8",
       {{"a", 9}, {"b", 7}, {"c", 7}, {"d", 5}, {"e", 7}, {"f", 8}},
       {"a", "f", "b", "e", "c", "d", "", "", "", ""}},
      {"full table with 3 in slot 10: 3 and 2 stay out",
       Then(Descending(12, 10), {{"x", 3}, {"y", 2}}),
       {"F12", "F11", "F10", "F9", "F8", "F7", "F6", "F5", "F4", "F3"}},
      {"a new top entry pushes slot 10 out",
       Then(Descending(10, 10), {{"top", 50}}),
       {"top", "F10", "F9", "F8", "F7", "F6", "F5", "F4", "F3", "F2"}},
      {"an equal count in slots 9 and 10 enters at 10",
       Then(Descending(12, 9), {{"x", 3}, {"y", 4}}),
       {"F12", "F11", "F10", "F9", "F8", "F7", "F6", "F5", "F4", "y"}},
      {"counts are unsigned", {{"low", 30000}, {"high", 40000}, {"max", 65535}, {"mid", 32768}},
       {"max", "high", "mid", "low", "", "", "", "", "", ""}},
      {"equal counts met A, B, C stand A, C, B", {{"A", 5}, {"B", 5}, {"C", 5}},
       {"A", "C", "B", "", "", "", "", "", "", ""}},
      {"a 0 goes below the highest empty entry", {{"a", 9}, {"b", 4}, {"c", 2}, {"z", 0}},
       {"a", "b", "c", "", "z", "", "", "", "", ""}},
      {"fewer than ten files", {{"a", 1}, {"b", 2}}, {"b", "a", "", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClearTopTable();
    for (const Offer& offer : c.Offers) PlaceRecord(RecordOf(offer), 0);
    EXPECT_EQ(SlotNames(), c.Slots);
  }
}

// The table as names with areas, slot by slot.
std::vector<std::string> SlotNamesAndAreas() {
  std::vector<std::string> slots;
  for (const TopEntry& entry : TopTable)
    slots.push_back(std::string(FileName(entry.Record)) + "@" + std::to_string(entry.AreaIndex));
  return slots;
}

TEST(PlaceRecordsTest, BlocksGiveTheTableOfThePlacementRule) {
  // Many ties from a small range of counts, in a fixed pseudo-random order.
  std::vector<Offer> mixed;
  uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    // Counts are 0 to 22, with 40000 added when the second remainder is 0, so ties occur both
    // below and above 32767.
    const uint16_t count = static_cast<uint16_t>((state >> 16) % 23 + ((state >> 8) % 7 == 0 ? 40000 : 0));
    mixed.push_back({"M" + std::to_string(i), count});
  }
  struct Case {
    const char* What;
    std::vector<Offer> Offers;
  };
  // In the third case x takes slot 10 and y, also 3, stays out; w ties with slot 9 and replaces x,
  // after which another 4 still enters and v replaces w.
  const Case cases[] = {
      {"ties met A, B, C", {{"A", 5}, {"B", 5}, {"C", 5}, {"D", 5}}},
      {"equal to slot 10 with slot 9 above: stays out", Then(Descending(12, 10), {{"x", 3}, {"y", 3}, {"z", 4}})},
      {"equal to slot 10 with slot 9 equal: enters", Then(Descending(12, 9), {{"x", 3}, {"y", 3}, {"w", 4}, {"v", 4}})},
      {"a table of equal counts", std::vector<Offer>(14, Offer{"same", 7})},
      {"all counts 0: below the empty entries", {{"a", 0}, {"b", 0}, {"c", 1}, {"d", 0}}},
      {"counts above 32767", {{"a", 32767}, {"b", 32768}, {"c", 65535}, {"d", 40000}, {"e", 65535}, {"f", 1}}},
      {"fewer than ten records", {{"a", 1}, {"b", 2}, {"c", 2}}},
      {"rising counts", [] {
         // Counts 1 to 30 in rising order: each record enters, so the threshold is worked out anew
         // after each one.
         std::vector<Offer> offers = Descending(30, 30);
         std::reverse(offers.begin(), offers.end());
         return offers;
       }()},
      {"mixed", mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Bytes block;
    for (const Offer& offer : c.Offers) {
      const FileRecord record = RecordOf(offer);
      block.insert(block.end(), record.Bytes.begin(), record.Bytes.end());
    }
    ClearTopTable();
    for (const Offer& offer : c.Offers) PlaceRecord(RecordOf(offer), 3);
    const std::vector<std::string> expected = SlotNamesAndAreas();

    // One block, and blocks of 1 and 4 records (the threshold carries over).
    for (size_t perBlock : {c.Offers.size(), size_t{1}, size_t{4}}) {
      SCOPED_TRACE(perBlock);
      ClearTopTable();
      // The last block is cut to what is left: 3 records in blocks of 4 give one block of 3.
      for (size_t at = 0; at < block.size(); at += perBlock * kFileRecordSize)
        PlaceRecords(std::span<const uint8_t>(block).subspan(at, std::min(perBlock * kFileRecordSize, block.size() - at)), 3);
      EXPECT_EQ(SlotNamesAndAreas(), expected);
    }
  }
}

TEST(PlaceRecordsTest, APartialRecordAtTheEndIsNotOffered) {
  ClearTopTable();
  Bytes block = EncodeFileRecord("whole", 0, 0, 5);
  const Bytes second = EncodeFileRecord("part", 0, 0, 9);
  // Ends right behind the count, so the 9 is there to be read; if offered, this record would take
  // slot 1 from the whole one with 5.
  block.insert(block.end(), second.begin(), second.begin() + kDownloadsOffset + 2);
  PlaceRecords(block, 1);
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"whole", "", "", "", "", "", "", "", "", ""}));
}

TEST(PlaceRecordTest, EntriesMoveWholeAndKeepTheirArea) {
  ClearTopTable();
  PlaceRecord(RecordOf({"first", 5}), 40000);
  // Set by hand, as placing a record gives no text; it has to move to slot 2 with its entry.
  TopTable[0].Description = "kept";
  const FileRecord second = RecordOf({"second", 9});
  PlaceRecord(std::span<const uint8_t>(second.Bytes), 7);
  EXPECT_EQ(TopTable[0].AreaIndex, 7);
  EXPECT_EQ(TopTable[0].Record.Bytes, second.Bytes);  // all 93 bytes, unread ones too
  EXPECT_EQ(FileName(TopTable[1].Record), "first");
  EXPECT_EQ(TopTable[1].AreaIndex, 40000);
  EXPECT_EQ(TopTable[1].Description, "kept");
}

TEST(PlaceRecordTest, InsertEntryWritesOnlySlotsOneToTen) {
  ClearTopTable();
  const FileRecord record = RecordOf({"x", 1});
  // Positions 0 and 11 would be indexes -1 and 10, outside the table; InsertEntry returns before
  // it shifts anything.
  InsertEntry(0, record, 1);
  InsertEntry(11, record, 1);
  EXPECT_EQ(SlotNames(), std::vector<std::string>(10, ""));
  InsertEntry(10, record, 3);
  EXPECT_EQ(FileName(TopTable[9].Record), "x");
  EXPECT_EQ(TopTable[9].AreaIndex, 3);
}

}  // namespace
