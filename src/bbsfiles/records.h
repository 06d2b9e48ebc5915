// The records of the board's files, decoded from bytes: little-endian,
// packed, every read checked against the record's bounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr size_t kConfigRecordSize = 8612;
constexpr size_t kFileAreaRecordSize = 411;
constexpr size_t kFileRecordSize = 93;
constexpr size_t kEntryNameSize = 13;

/// Where the fields lie in a CONFIG.TG record.
constexpr size_t kDataPathOffset = 2;
constexpr size_t kDataPathCapacity = 79;
constexpr size_t kTextPathOffset = 82;

/// Where the fields lie in a FAREAS.DAT record.
constexpr size_t kAreaNameOffset = 0;
constexpr size_t kAreaNameCapacity = 40;
constexpr size_t kAreaFileNameOffset = 41;
constexpr size_t kAreaFileNameCapacity = 8;
constexpr size_t kAreaDirPathOffset = 328;

/// Where the fields lie in a .FA record.
constexpr size_t kFileNameOffset = 0;
constexpr size_t kFileNameCapacity = 12;
constexpr size_t kDescriptionOffsetOffset = 13;
constexpr size_t kDescriptionLengthOffset = 17;
constexpr size_t kDownloadsOffset = 38;

/// The name that opens a description entry in a .FAD file.
constexpr size_t kEntryNameCapacity = 12;

/// The two fields of CONFIG.TG that the program reads.
struct ConfigRecord {
  std::string DataPath;  // directory of FAREAS.DAT, with its separator
  std::string TextPath;  // directory of the bulletin, with its separator
};

/// One record of FAREAS.DAT.
struct FileAreaRecord {
  std::string AreaName;      // may hold colour codes
  std::string AreaFileName;  // base name of the area's .FA and .FAD
  std::string AreaDirPath;   // directory of those files, with its separator
};

/// One record of a .FA list, kept whole: the top-ten table copies all of it.
struct FileRecord {
  std::array<uint8_t, kFileRecordSize> Bytes{};
};

/// The head of a file's entry in its area's .FAD file.
struct DescriptionEntry {
  uint8_t NameLength = 0;  // the length byte as stored, possibly above 12
  std::string EntryName;   // the characters it counts, at most 12
};

/// The one configuration record of the run.
extern ConfigRecord Config;

/// Decoders; each takes at least the record's size in bytes. A length byte
/// above its field's capacity counts as the capacity; a text whose capacity
/// the record does not fix ends at the record's end at the latest.
ConfigRecord DecodeConfigRecord(std::span<const uint8_t> bytes);
FileAreaRecord DecodeFileAreaRecord(std::span<const uint8_t> bytes);
/// The same into a record kept from one area to the next (its texts keep
/// their room).
void DecodeFileAreaRecord(std::span<const uint8_t> bytes, FileAreaRecord& area);
FileRecord DecodeFileRecord(std::span<const uint8_t> bytes);
DescriptionEntry DecodeDescriptionEntry(std::span<const uint8_t> bytes);

/// Fields of a file record (a whole record or a view of one).
std::string_view FileName(const FileRecord& record);
int32_t DescriptionOffset(const FileRecord& record);
uint16_t DescriptionLength(const FileRecord& record);
uint16_t Downloads(const FileRecord& record);
uint16_t Downloads(std::span<const uint8_t> record);

/// True when the entry is the file's: the same length byte (12 at most) and
/// the same characters, letter case included.
bool EntryMatches(const DescriptionEntry& entry, const FileRecord& record);
