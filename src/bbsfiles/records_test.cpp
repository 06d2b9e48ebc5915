/*
 * Checks the record decoders against bytes written out by hand, with most offsets given as plain
 * numbers. A test fills a buffer of the record's size, lays bytes over the fields it cares about,
 * decodes it and compares the result. Leftover letters behind many of the counted texts catch a
 * decoder that ignores the length byte. Damaged input falls into two kinds: a length byte that is
 * too large is cut to what the field or the record can hold, while a buffer shorter than the
 * record throws std::out_of_range.
 */
#include "bbsfiles/records.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A record of the given size: zero bytes with the head bytes laid over
// offset.
Bytes RecordWith(size_t size, size_t offset, const Bytes& head) {
  // The head must fit, offset + head.size() <= size, because std::copy does not check and would
  // write past the vector's end. Counted texts that the head does not cover have length 0 and
  // decode as empty.
  Bytes record(size, 0);
  std::copy(head.begin(), head.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
  return record;
}

// One .FA record, every field written out.
const Bytes kFileRecord = {
    7, 'U', 'T', 'I', 'L', '.', 'Z', 'I', 'x', 'x', 'x', 'x', 'x',  // FileName: 7 of 12, leftovers behind
    0x78, 0x56, 0x34, 0x12,                                          // DescriptionOffset 0x12345678 (odd offset 13)
    0x2C, 0x01,                                                      // DescriptionLength 300
    1, 2, 3, 4,                                                      // not read
    5, 6, 7, 8,                                                      // not read
    9, 10, 11, 12,                                                   // not read
    13, 14, 15, 16,                                                  // not read
    17,                                                              // not read
    18, 19,                                                          // not read
    0x00, 0x80,                                                      // Downloads 32768
    8, 'u', 'p', 'l', 'o', 'a', 'd', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // not read: 37-byte text
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                           // (its rest)
    0xDE, 0xAD, 0xBE, 0xEF,                                          // not read
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB,  // not read: last 12 bytes
};

// The values are picked so that a wrong reading shows. The four bytes of 0x12345678 all differ, so
// another byte order gives another number; 0x2C 0x01 is 44 + 1 * 256 = 300; 0x00 0x80 is 32768
// unsigned but would be -32768 in a signed 16-bit field.
TEST(FileRecordTest, DecodesFieldsAndKeepsAllBytes) {
  // Must stop the test on failure: the std::equal below walks kFileRecord for as many bytes as
  // record.Bytes has, without checking its end.
  ASSERT_EQ(kFileRecord.size(), kFileRecordSize);
  FileRecord record = DecodeFileRecord(kFileRecord);
  EXPECT_EQ(FileName(record), "UTIL.ZI");
  EXPECT_EQ(DescriptionOffset(record), 0x12345678);
  EXPECT_EQ(DescriptionLength(record), 300);
  EXPECT_EQ(Downloads(record), 32768);
  EXPECT_EQ(Downloads(std::span<const uint8_t>(kFileRecord)), 32768);
  EXPECT_TRUE(std::equal(record.Bytes.begin(), record.Bytes.end(), kFileRecord.begin()));
}

// Patches one field at a time and reads it back at the limits of its type. 0xFF 0x7F is 255 + 127
// * 256 = 32767, -2 shows that the description offset is signed, and the length bytes 13 and 255
// both come out as 12 characters.
TEST(FileRecordTest, FieldEdgeValues) {
  using Field = int64_t (*)(const FileRecord&);
  // The int64_t result lets signed and unsigned fields share one table: 65535 and -2 both keep
  // their value. The lambdas capture nothing, which is what allows them to convert to the function
  // pointer type.
  const Field downloads = [](const FileRecord& r) -> int64_t { return Downloads(r); };
  const Field offset = [](const FileRecord& r) -> int64_t { return DescriptionOffset(r); };
  const Field nameSize = [](const FileRecord& r) -> int64_t { return FileName(r).size(); };
  struct Case {
    const char* What;
    size_t Offset;  // where Value is laid over the record above
    Bytes Value;
    Field Read;
    int64_t Expected;
  };
  const Case cases[] = {
      {"Downloads 65535", 38, {0xFF, 0xFF}, downloads, 65535},
      {"Downloads 32767", 38, {0xFF, 0x7F}, downloads, 32767},
      {"DescriptionOffset -2", 13, {0xFE, 0xFF, 0xFF, 0xFF}, offset, -2},
      {"FileName length byte 13", 0, {13}, nameSize, 12},
      {"FileName length byte 255", 0, {255}, nameSize, 12},
      {"FileName empty", 0, {0}, nameSize, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh copy for each case, so that one patch does not carry over into the next.
    Bytes bytes = kFileRecord;
    std::copy(c.Value.begin(), c.Value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.Offset));
    // The decoded record is a temporary that lives until this statement ends, so nameSize can
    // still measure a view into it. A Field that returned the view itself would leave it dangling.
    EXPECT_EQ(c.Read(DecodeFileRecord(bytes)), c.Expected);
  }
}

// The letters behind each text must not show up: AreaName counts 5 characters, so the "zz" that
// follows is left out.
TEST(FileAreaRecordTest, DecodesNameFileNameAndDirectory) {
  Bytes bytes = RecordWith(kFileAreaRecordSize, 0, {
      5, '|', '0', '9', 'A', 'B', 'z', 'z',        // AreaName: "|09AB", leftovers behind
  });
  const Bytes fileName = {5, 'U', 'T', 'I', 'L', 'S', 'q', 'q', 'q'};  // AreaFileName "UTILS" of 8
  std::copy(fileName.begin(), fileName.end(), bytes.begin() + 41);
  const Bytes dirPath = {9, 'D', ':', '\\', 'F', 'I', 'L', 'E', 'S', '\\', 'w'};  // AreaDirPath, leftover
  std::copy(dirPath.begin(), dirPath.end(), bytes.begin() + 328);
  FileAreaRecord area = DecodeFileAreaRecord(bytes);
  EXPECT_EQ(area.AreaName, "|09AB");
  EXPECT_EQ(area.AreaFileName, "UTILS");
  EXPECT_EQ(area.AreaDirPath, "D:\\FILES\\");
  // Decoded into the record of the area before, longer in every field.
  FileAreaRecord reused{"The area before, longer", "LONGNAME", "C:\\BBS\\FILES\\LONGNAME\\"};
  // The old texts must be replaced, not overwritten at the front: "UTILS" laid over "LONGNAME"
  // with its tail kept would read "UTILSAME".
  DecodeFileAreaRecord(bytes, reused);
  EXPECT_EQ(reused.AreaName, area.AreaName);
  EXPECT_EQ(reused.AreaFileName, area.AreaFileName);
  EXPECT_EQ(reused.AreaDirPath, area.AreaDirPath);
}

// The expected counts follow from the layout, where a text starts one byte after its length.
// AreaDirPath has 411 - 328 - 1 = 82 bytes up to the record's end. DataPath stops at 79, just
// before TextPath at 2 + 1 + 79 = 82. TextPath gets all 255, since 82 + 1 + 255 = 338 lies well
// within 8612.
TEST(DamagedRecordTest, LengthBytesAboveCapacityAreClamped) {
  using Field = std::string (*)(const Bytes&);
  struct Case {
    const char* What;
    size_t RecordSize;
    size_t LengthOffset;  // set to 255, every other byte 'x'
    Field Read;
    size_t Expected;      // characters decoded
  };
  const Case cases[] = {
      {"AreaName", kFileAreaRecordSize, 0,
       [](const Bytes& b) { return DecodeFileAreaRecord(b).AreaName; }, 40},
      {"AreaFileName", kFileAreaRecordSize, 41,
       [](const Bytes& b) { return DecodeFileAreaRecord(b).AreaFileName; }, 8},
      {"AreaDirPath, cut at the record's end", kFileAreaRecordSize, 328,
       [](const Bytes& b) { return DecodeFileAreaRecord(b).AreaDirPath; }, 82},
      {"DataPath", kConfigRecordSize, 2,
       [](const Bytes& b) { return DecodeConfigRecord(b).DataPath; }, 79},
      {"TextPath, which the record holds whole", kConfigRecordSize, 82,
       [](const Bytes& b) { return DecodeConfigRecord(b).TextPath; }, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // 'x' is 120, so in an area record the length bytes left alone are also above their limits of
    // 40, 8 and 82.
    Bytes bytes(c.RecordSize, 'x');
    bytes[c.LengthOffset] = 255;
    EXPECT_EQ(c.Read(bytes).size(), c.Expected);
  }
}

// The two bytes in front are not zero, so a decoder that began at offset 0 would take 0xAA for the
// length of DataPath.
TEST(ConfigRecordTest, DecodesDataPathAndTextPath) {
  Bytes bytes = RecordWith(kConfigRecordSize, 0, {
      0xAA, 0xBB,                                             // not read
      12, 'C', ':', '\\', 'B', 'B', 'S', '\\', 'D', 'A', 'T', 'A', '\\',  // DataPath
  });
  const Bytes text = {5, 'T', 'E', 'X', 'T', '\\', '!'};      // TextPath at 82, a leftover behind
  std::copy(text.begin(), text.end(), bytes.begin() + 82);
  ConfigRecord config = DecodeConfigRecord(bytes);
  EXPECT_EQ(config.DataPath, "C:\\BBS\\DATA\\");
  EXPECT_EQ(config.TextPath, "TEXT\\");
}

// One missing byte is enough for a refusal, even where it belongs to no decoded field, as at the
// end of the configuration record: the decoders ask for the whole size.
TEST(RecordDecodingTest, ViewsShorterThanTheRecordAreRefused) {
  Bytes shortBytes(kFileRecordSize - 1, 0);
  EXPECT_THROW(DecodeFileRecord(shortBytes), std::out_of_range);
  // Downloads occupies bytes 38 and 39, so a view of 39 bytes holds its low byte but not its high
  // one. Taking first(39) of 92 bytes is valid in itself; the exception comes from Downloads.
  EXPECT_THROW(Downloads(std::span<const uint8_t>(shortBytes).first(39)), std::out_of_range);
  EXPECT_THROW(DecodeFileAreaRecord(Bytes(kFileAreaRecordSize - 1)), std::out_of_range);
  EXPECT_THROW(DecodeConfigRecord(Bytes(kConfigRecordSize - 1)), std::out_of_range);
  EXPECT_THROW(DecodeDescriptionEntry(Bytes(kEntryNameSize - 1)), std::out_of_range);
}

// The stored length byte decides along with the characters. With 13 on both sides the decoded
// names are the same 12 letters, yet the pair is refused because 13 is above the limit. In the 7
// against 8 case the eight stored letters agree and the count alone tells them apart.
TEST(DescriptionEntryTest, NameCheck) {
  struct Case {
    Bytes Entry;       // the 13 bytes at the file's offset
    Bytes FileName;    // the record's first 13 bytes
    bool Matches;
    const char* What;
  };
  const Case cases[] = {
      {{7, 'F', 'I', 'L', 'E', '.', 'Z', 'I', 1, 2, 3, 4, 5},
       {7, 'F', 'I', 'L', 'E', '.', 'Z', 'I', 9, 9, 9, 9, 9}, true, "leftovers differ"},
      {{8, 'F', 'I', 'L', 'E', '.', 'Z', 'I', 'P', 0, 0, 0, 0},
       {8, 'f', 'i', 'l', 'e', '.', 'z', 'i', 'p', 0, 0, 0, 0}, false, "letter case"},
      {{7, 'F', 'I', 'L', 'E', '.', 'Z', 'I', 'P', 0, 0, 0, 0},
       {8, 'F', 'I', 'L', 'E', '.', 'Z', 'I', 'P', 0, 0, 0, 0}, false, "length differs"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, "both empty"},
      {{13, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
       {13, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'}, false, "both length bytes 13"},
      {{12, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
       {12, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'}, true, "full 12 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The bytes after the name stay zero, which is enough because the comparison needs just the
    // name field.
    FileRecord record;
    std::copy(c.FileName.begin(), c.FileName.end(), record.Bytes.begin());
    EXPECT_EQ(EntryMatches(DecodeDescriptionEntry(c.Entry), record), c.Matches);
  }
}

}  // namespace
