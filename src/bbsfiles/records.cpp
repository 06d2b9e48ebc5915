/*
 * Turns the raw bytes of fixed-size records into fields. Each decoder first narrows its input to
 * one whole record, so a length byte cannot pull in bytes of the next one, then reads at fixed
 * offsets through the checked readers. A file record stays a copy of its bytes, and its accessors
 * decode a field at each call.
 */
#include "bbsfiles/records.h"

#include <algorithm>
#include "platform/fatal.h"

ConfigRecord Config;

namespace {

// Every read goes through these; a view too short for the field is a
// programming error (the file services hand over whole records only).
void CheckBounds(std::span<const uint8_t> bytes, size_t offset, size_t size) {
  // The first test keeps the subtraction from wrapping: with offset 5 in 4 bytes, 4 - 5 would be a
  // huge size_t and pass.
  if (offset > bytes.size() || size > bytes.size() - offset)
    FailOutOfRange("record field beyond the record's end");
}

uint8_t ReadU8(std::span<const uint8_t> bytes, size_t offset) {
  CheckBounds(bytes, offset, 1);
  return bytes[offset];
}

uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset) {
  CheckBounds(bytes, offset, 2);
  // The low byte comes first: 0x34 0x12 gives 0x1234.
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

int32_t ReadI32(std::span<const uint8_t> bytes, size_t offset) {
  CheckBounds(bytes, offset, 4);
  // Widened to unsigned before the shift, as a top byte of 0x80 or more would not fit an int; four
  // bytes of 0xFF give -1.
  uint32_t value = uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
                   uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
  return static_cast<int32_t>(value);
}

// The characters of a counted text whose length byte is at offset: at most
// capacity of them, and never past the end of the record.
std::string_view CountedText(std::span<const uint8_t> record, size_t offset,
                             size_t capacity) {
  size_t length = std::min<size_t>(ReadU8(record, offset), capacity);
  // Cannot wrap, since ReadU8 has checked that offset lies inside the record. At offset 70 of 80
  // bytes, at most 9 characters remain.
  length = std::min(length, record.size() - offset - 1);
  CheckBounds(record, offset + 1, length);
  return {reinterpret_cast<const char*>(record.data() + offset + 1), length};
}

std::span<const uint8_t> WholeRecord(std::span<const uint8_t> bytes, size_t size) {
  CheckBounds(bytes, 0, size);
  return bytes.first(size);
}

}  // namespace

ConfigRecord DecodeConfigRecord(std::span<const uint8_t> bytes) {
  std::span<const uint8_t> record = WholeRecord(bytes, kConfigRecordSize);
  ConfigRecord config;
  config.DataPath = CountedText(record, kDataPathOffset, kDataPathCapacity);
  // With the record's size as capacity, only the record's end limits this text.
  config.TextPath = CountedText(record, kTextPathOffset, kConfigRecordSize);
  return config;
}

FileAreaRecord DecodeFileAreaRecord(std::span<const uint8_t> bytes) {
  FileAreaRecord area;
  DecodeFileAreaRecord(bytes, area);
  return area;
}

void DecodeFileAreaRecord(std::span<const uint8_t> bytes, FileAreaRecord& area) {
  std::span<const uint8_t> record = WholeRecord(bytes, kFileAreaRecordSize);
  area.AreaName = CountedText(record, kAreaNameOffset, kAreaNameCapacity);
  area.AreaFileName = CountedText(record, kAreaFileNameOffset, kAreaFileNameCapacity);
  area.AreaDirPath = CountedText(record, kAreaDirPathOffset, kFileAreaRecordSize);
}

FileRecord DecodeFileRecord(std::span<const uint8_t> bytes) {
  std::span<const uint8_t> record = WholeRecord(bytes, kFileRecordSize);
  FileRecord file;
  std::copy(record.begin(), record.end(), file.Bytes.begin());
  return file;
}

DescriptionEntry DecodeDescriptionEntry(std::span<const uint8_t> bytes) {
  std::span<const uint8_t> record = WholeRecord(bytes, kEntryNameSize);
  DescriptionEntry entry;
  // Kept as stored, while EntryName is cut to the capacity, so EntryMatches can still tell an
  // overlong name.
  entry.NameLength = ReadU8(record, 0);
  entry.EntryName = CountedText(record, 0, kEntryNameCapacity);
  return entry;
}

std::string_view FileName(const FileRecord& record) {
  // The view points into the record's own bytes and must not outlive them.
  return CountedText(record.Bytes, kFileNameOffset, kFileNameCapacity);
}

int32_t DescriptionOffset(const FileRecord& record) {
  return ReadI32(record.Bytes, kDescriptionOffsetOffset);
}

uint16_t DescriptionLength(const FileRecord& record) {
  return ReadU16(record.Bytes, kDescriptionLengthOffset);
}

uint16_t Downloads(const FileRecord& record) {
  return ReadU16(record.Bytes, kDownloadsOffset);
}

uint16_t Downloads(std::span<const uint8_t> record) {
  return ReadU16(record, kDownloadsOffset);
}

bool EntryMatches(const DescriptionEntry& entry, const FileRecord& record) {
  uint8_t fileNameLength = ReadU8(record.Bytes, kFileNameOffset);
  // The stored lengths are compared too, because a name cut to its capacity could otherwise equal
  // a shorter one. Letter case counts.
  return entry.NameLength <= kEntryNameCapacity && fileNameLength == entry.NameLength &&
         FileName(record) == entry.EntryName;
}
