#include "ranking/area_scan.h"

#include "bbsfiles/exclusion.h"
#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "bbsfiles/colour_codes.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/read_ahead.h"
#include "platform/signals.h"
#include "platform/warnings.h"
#include "ranking/board_change.h"
#include "ranking/top_table.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

RecordFile AreaTable;

namespace {

constexpr int kProgressRow = 5;
constexpr int kProgressColumn = 2;
constexpr int kProgressWidth = 53;
constexpr int kProgressColour = 9;

constexpr std::string_view kProgressBlanks = "                                                     ";
static_assert(kProgressBlanks.size() == kProgressWidth);
constexpr std::string_view kReadingText = "Reading... ";

// Writes blanks in the attribute from the cursor on row 5 up to the last
// cell before column 55 that is not such a blank already.
void BlankRestOfProgressRow(uint8_t attribute) {
  const int from = Screen().CursorColumn;
  int to = from - 1;
  for (int column = from; column < kProgressColumn + kProgressWidth; ++column) {
    const ScreenCell& cell = Screen().Cells[kProgressRow - 1][column - 1];
    if (cell.Character != ' ' || cell.Attribute != attribute) to = column;
  }
  if (to < from) return;
  const uint8_t textAttribute = CurrentAttribute;
  CurrentAttribute = attribute;
  WriteText(kProgressBlanks.substr(0, static_cast<size_t>(to - from + 1)));
  CurrentAttribute = textAttribute;
  MoveCursor(from, kProgressRow);
}

// A name that moves the cursor by itself (bytes 7, 8, 10, 13), or one
// longer than an area's name can be.
bool MayLeaveTheRow(std::string_view areaName) {
  return areaName.size() > kAreaNameCapacity ||
         std::any_of(areaName.begin(), areaName.end(), [](char c) { return c == '\a' || c == '\b' || c == '\n' || c == '\r'; });
}

}  // namespace

void ShowReadingLine(std::string_view areaName) {
  const uint8_t blankAttribute = CurrentAttribute;
  // A name that may leave the row is drawn over the 53 blanks. Any other
  // covers the row from column 2 on, within the row: the blanks then go
  // only where it ends short of column 55 and a cell is not blank already,
  // which leaves the same screen.
  const bool movesCursor = MayLeaveTheRow(areaName);
  if (movesCursor) {
    MoveCursor(kProgressColumn, kProgressRow);
    WriteText(kProgressBlanks);
  }
  MoveCursor(kProgressColumn, kProgressRow);
  SetForeground(kProgressColour);
  WriteText(kReadingText);
  WriteColourCoded(areaName);
  SetForeground(kProgressColour);
  if (!movesCursor && Screen().CursorRow == kProgressRow && Screen().CursorColumn > kProgressColumn)
    BlankRestOfProgressRow(blankAttribute);
}

void ShowReadingLineLater(HeldReadingLine& line, std::string_view areaName) {
  if (ConsoleObserved()) {
    DrawHeldReadingLine(line);
    ShowReadingLine(areaName);
    return;
  }
  // The next line covers every cell that the held one would draw on, and
  // the cursor, unless the held one leaves the row. A pending Ctrl-Break or
  // signal is met once the held line is on the screen, as the next line's
  // first output would meet it.
  const bool interrupted = BreakPending != 0 || RecordedSignal() != 0;
  if (line.Held) {
    if (interrupted || MayLeaveTheRow(line.AreaName)) {
      DrawHeldReadingLine(line);
    } else {
      SetForeground(kProgressColour);
      CurrentAttribute = AttributeAfterColourCodes(line.AreaName, CurrentAttribute);
      SetForeground(kProgressColour);
    }
  }
  if (interrupted) HonourBreak();
  line.AreaName.assign(areaName);
  line.Held = true;
}

void DrawHeldReadingLine(HeldReadingLine& line) {
  if (!line.Held) return;
  line.Held = false;
  // The screen owed: drawn as it would have been before anything pending.
  const ConsoleChecksHeld owed;
  ShowReadingLine(line.AreaName);
}

namespace {

// At most this many lists are told to end in a partial record, one a line.
constexpr int kMaxPartialListWarnings = 20;

// The file as a warning names it: as stored, and where it is on this host.
std::string ShownFile(const RecordFile& file) { return ShownStoredPath(file.StoredPath, file.HostPath); }

// A file whose length is no whole number of records: its last bytes are
// read by no one, and the run goes on without them.
bool EndsInPartialRecord(const RecordFile& file) { return file.Length % file.RecordSize != 0; }

void WarnPartialRecord(const RecordFile& file) {
  const uint64_t records = RecordCount(file);
  Warn(ShownFile(file) + " ends in a partial record: the " + std::to_string(file.Length % file.RecordSize) +
       " bytes after its " + std::to_string(records) + (records == 1 ? " whole record" : " whole records") + " of " +
       std::to_string(file.RecordSize) + " bytes are left out");
}

// The work ahead of the scan (the read-ahead, the look-up's listings)
// runs while the scan does, and ends with it however the scan ends.
struct AheadOfTheScan {
  AheadOfTheScan() { StartReadAhead(); }
  ~AheadOfTheScan() {
    StopReadAhead();
    StopListingAhead();
  }
  AheadOfTheScan(const AheadOfTheScan&) = delete;
  AheadOfTheScan& operator=(const AheadOfTheScan&) = delete;
};

// Whether the areas ahead are worth looking at: for the read-ahead, or for
// the look-up to list their directories ahead.
bool WorkAhead() { return ReadAheadActive() || DosLookUpsListOtherCase(); }

// Offers the lists of the areas after areaIndex, as far as the window
// reaches, half a window at a time: their directories to be listed ahead
// where the look-up lists, their lists to the read-ahead. Their records are
// looked at in the area table's buffer, never read for the scan, so nothing
// here can fail. The areas before `offered` were offered already (or
// skipped).
void OfferUpcomingLists(uint64_t areaIndex, uint64_t& offered) {
  if (offered > areaIndex + kReadAheadWindow / 2) return;
  const std::span<const uint8_t> upcoming = PeekRecords(AreaTable, kReadAheadWindow);
  const uint64_t last = areaIndex + upcoming.size() / kFileAreaRecordSize;
  std::vector<std::string> stored;
  std::vector<bool> read;
  for (uint64_t next = std::max(offered, areaIndex + 1); next <= last; ++next) {
    const FileAreaRecord area =
        DecodeFileAreaRecord(upcoming.subspan((next - areaIndex - 1) * kFileAreaRecordSize, kFileAreaRecordSize));
    // An area whose paths must not be opened is left to the scan, which
    // ends the run there.
    std::string listPath;
    if (!AreaPathsMayBeOpened(area, listPath)) continue;
    stored.push_back(std::move(listPath));
    read.push_back(!IsExcluded(area.AreaFileName));  // an excluded list is opened, not read
  }
  offered = std::max(offered, last + 1);
  if (DosLookUpsListOtherCase()) ListAheadForDosPaths(stored);
  if (!ReadAheadActive()) return;
  std::vector<std::string> paths;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (!read[i]) continue;
    ResolvedPath path = SpelledDosPath(stored[i]);
    if (path.Code == 0) paths.push_back(std::move(path.HostPath));
  }
  ReadAheadFiles(paths);
}

// Scans the areas of the open area table in order; returns how many of
// their lists end in a partial record.
int ScanEveryArea(HeldReadingLine& reading) {
  const uint64_t areaCount = RecordCount(AreaTable);
  RecordFile list;
  int partialLists = 0;
  const AheadOfTheScan ahead;
  uint64_t offered = 0;
  FileAreaRecord area;
  std::string listPath;
  for (uint64_t areaIndex = 0; areaIndex < areaCount; ++areaIndex) {
    DecodeFileAreaRecord(ReadRecord(AreaTable), area);
    // The first list is read at once; the read-ahead starts with the ones
    // after the second.
    if (areaIndex > 0 && WorkAhead()) OfferUpcomingLists(areaIndex, offered);
    const bool excluded = NoteAreaForExclusions(area.AreaName, area.AreaFileName);
    // A check goes on with the next area after one that fails.
    const bool scanned = GoOnPastFailure([&] {
      // The list is opened even for an excluded area: a missing one ends the run.
      FileListPath(area, listPath);
      OpenRecordFile(list, listPath, kFileRecordSize, RecordBuffer::Largest);
      const uint64_t fileCount = RecordCount(list);
      if (!excluded && EndsInPartialRecord(list) && ++partialLists <= kMaxPartialListWarnings) WarnPartialRecord(list);
      if (fileCount > 0 && !excluded) {
        NoteOpenedFile(list);
        ShowReadingLineLater(reading, area.AreaName);
        // The list is read in blocks of whole records straight from the
        // file's buffer; a list that ends sooner than its length said at
        // open ends the run as a short read.
        for (uint64_t left = fileCount; left > 0;) {
          const std::span<const uint8_t> block =
              ReadRecords(list, static_cast<size_t>(std::min<uint64_t>(left, SIZE_MAX)));
          PlaceRecords(block, static_cast<int32_t>(areaIndex));
          left -= block.size() / kFileRecordSize;
        }
        NoteListOfArea(static_cast<int32_t>(areaIndex), list);
      }
      CloseFile(list);
    });
    if (!scanned) CloseQuietly(list);
  }
  return partialLists;
}

}  // namespace

void ScanAreas() {
  ForgetAreaLists();
  OpenRecordFile(AreaTable, AreaTablePath(Config), kFileAreaRecordSize);
  if (EndsInPartialRecord(AreaTable)) WarnPartialRecord(AreaTable);
  HeldReadingLine reading;
  int partialLists = 0;
  {
    // The screen shows the area being read, also where the scan ends the run.
    const RunCleanup drawn([](void* line) { DrawHeldReadingLine(*static_cast<HeldReadingLine*>(line)); }, &reading);
    partialLists = ScanEveryArea(reading);
  }
  if (partialLists > kMaxPartialListWarnings)
    Warn(std::to_string(partialLists - kMaxPartialListWarnings) + " more file lists end in a partial record");
  WarnUnmatchedExclusions();
}
