#include "ranking/area_scan.h"

#include "bbsfiles/exclusion.h"
#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "bbsfiles/colour_codes.h"
#include "platform/console.h"
#include "ranking/top_table.h"

#include <string_view>

RecordFile AreaTable;

namespace {

constexpr int kProgressRow = 5;
constexpr int kProgressColumn = 2;
constexpr int kProgressWidth = 53;
constexpr int kProgressColour = 9;

// Row 5 shows the area being read; the blanking clears a longer name left
// by an earlier area.
void ShowReadingLine(std::string_view areaName) {
  MoveCursor(kProgressColumn, kProgressRow);
  WriteText(std::string(kProgressWidth, ' '));
  MoveCursor(kProgressColumn, kProgressRow);
  SetForeground(kProgressColour);
  WriteText("Reading... ");
  WriteColourCoded(areaName);
  SetForeground(kProgressColour);
}

}  // namespace

void ScanAreas() {
  OpenRecordFile(AreaTable, AreaTablePath(Config), kFileAreaRecordSize);
  const uint64_t areaCount = RecordCount(AreaTable);
  RecordFile list;
  for (uint64_t areaIndex = 0; areaIndex < areaCount; ++areaIndex) {
    const FileAreaRecord area = DecodeFileAreaRecord(ReadRecord(AreaTable));
    const bool excluded = IsExcluded(area.AreaFileName);
    // The list is opened even for an excluded area: a missing one ends the run.
    OpenRecordFile(list, FileListPath(area), kFileRecordSize);
    const uint64_t fileCount = RecordCount(list);
    if (fileCount > 0 && !excluded) {
      ShowReadingLine(area.AreaName);
      for (uint64_t k = 0; k < fileCount; ++k)
        PlaceRecord(ReadRecord(list), static_cast<int32_t>(areaIndex));
    }
    CloseFile(list);
  }
}
