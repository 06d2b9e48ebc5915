#include "ranking/top_table.h"

#include "bbsfiles/board_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Offer {
  std::string Name;
  uint16_t Downloads;
};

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

TEST(PlaceRecordTest, EntriesMoveWholeAndKeepTheirArea) {
  ClearTopTable();
  PlaceRecord(RecordOf({"first", 5}), 40000);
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
  InsertEntry(0, record, 1);
  InsertEntry(11, record, 1);
  EXPECT_EQ(SlotNames(), std::vector<std::string>(10, ""));
  InsertEntry(10, record, 3);
  EXPECT_EQ(FileName(TopTable[9].Record), "x");
  EXPECT_EQ(TopTable[9].AreaIndex, 3);
}

}  // namespace
