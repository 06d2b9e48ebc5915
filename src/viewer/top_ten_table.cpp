#include "viewer/top_ten_table.h"

#include "bbsfiles/colour_codes.h"
#include "bbsfiles/records.h"
#include "platform/cp437.h"
#include "ranking/top_table.h"  // the slots and the description width

#include <utility>

namespace {

constexpr char kEndOfText = 0x1A;
constexpr uint32_t kMaxDownloads = 65535;
// The table as the bulletin writer writes it (bulletin.cpp, whose code
// the viewer does not link: the tests read its own rows back). The title
// row, byte for byte:
constexpr std::string_view kTitleRow =
    "|08\xDA[ |07#|08]\xC4[|07FileName    |08]\xC4[|07#/D/L's|08]\xC4\xC4[|07|07File Description"
    "                             |08]";
// The pieces of a row right of the file's name: they never move relative
// to the row's end.
constexpr std::string_view kNameEnd = "|08]\xC4[|15";
constexpr size_t kCountWidth = 7;
constexpr std::string_view kCountEnd = "|08]\xC4\xC4[|15";
constexpr std::string_view kRowEnd = "|08]";
constexpr size_t kRightPart = kNameEnd.size() + kCountWidth + kCountEnd.size() + kDescriptionCapacity + kRowEnd.size();

// What a row starts with up to its file's name.
std::string RowStart(int rank) {
  const std::string number = std::to_string(rank);
  return (rank < kTopSlots ? "\xC3[|07 " : "\xC0[|07") + number + "|08]\xC4[|15";
}

// A text of the table as Unicode: codes removed, each byte as its glyph,
// blanks at the end trimmed.
std::string Decoded(std::string_view text) {
  std::string shown = WithoutColourCodes(text);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  std::string decoded;
  for (const char c : shown) decoded += Cp437Glyph(static_cast<uint8_t>(c));
  return decoded;
}

// The count in its 7 columns: blanks, then at least one digit.
bool ReadCount(std::string_view field, uint32_t& count) {
  size_t at = field.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  count = 0;
  for (; at < field.size(); ++at) {
    if (field[at] < '0' || field[at] > '9') return false;
    count = count * 10 + static_cast<uint32_t>(field[at] - '0');
    if (count > kMaxDownloads) return false;
  }
  return true;
}

// Reads row rank from line; the reason it cannot, empty when it can.
std::string ReadRow(std::string_view line, int rank, TopTenRow& row) {
  const std::string start = RowStart(rank);
  if (!line.starts_with(start)) return "does not start as row " + std::to_string(rank) + " of the table does";
  if (line.size() < start.size() + kRightPart) return "is too short for a row of the table";
  const std::string_view name = line.substr(start.size(), line.size() - start.size() - kRightPart);
  std::string_view right = line.substr(line.size() - kRightPart);
  if (name.size() > kFileNameCapacity)
    return "has a file name longer than " + std::to_string(kFileNameCapacity) + " characters (or a misplaced column)";
  if (!right.starts_with(kNameEnd) || right.substr(kNameEnd.size() + kCountWidth, kCountEnd.size()) != kCountEnd ||
      !right.ends_with(kRowEnd))
    return "does not have the count and description columns where the table has them";
  row.Rank = rank;
  if (!ReadCount(right.substr(kNameEnd.size(), kCountWidth), row.Downloads))
    return "has a download count that is no number from 0 to " + std::to_string(kMaxDownloads);
  row.File = Decoded(name);
  row.Description = Decoded(right.substr(kNameEnd.size() + kCountWidth + kCountEnd.size(), kDescriptionCapacity));
  return {};
}

// The next line of text (without its line end), advancing past it.
std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

TopTenReading ReadTopTenTable(std::string_view bytes) {
  TopTenReading reading;
  const auto refused = [&reading](std::string error) {
    reading.Rows.clear();
    reading.Error = std::move(error);
    return reading;
  };
  std::string_view text = bytes.substr(0, bytes.find(kEndOfText));
  int lineNumber = 0;
  bool found = false;
  while (!text.empty() && !found) {
    ++lineNumber;
    found = NextLine(text) == kTitleRow;
  }
  if (!found) return refused("no download table: no line is the table's title row");
  for (int rank = 1; rank <= kTopSlots; ++rank) {
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ", row " + std::to_string(rank) + " of the table, ";
    if (text.empty()) return refused(where + "is missing: the table ends early");
    TopTenRow row;
    if (const std::string reason = ReadRow(NextLine(text), rank, row); !reason.empty()) return refused(where + reason);
    if (!row.File.empty() || row.Downloads != 0 || !row.Description.empty()) reading.Rows.push_back(row);
  }
  while (!text.empty()) {
    ++lineNumber;
    if (NextLine(text) == kTitleRow) return refused("line " + std::to_string(lineNumber) + " starts a second download table");
  }
  return reading;
}
