// The scan of every file area into the top-ten table.
#pragma once

#include "platform/files.h"

#include <string_view>

/// Row 5: "Reading... " and the area's name, its colour codes acted upon,
/// over the row's first 53 columns from column 2 made blank first.
void ShowReadingLine(std::string_view areaName);

/// FAREAS.DAT, opened by ScanAreas and closed by ReadDescriptions.
extern RecordFile AreaTable;

/// Walks every area of FAREAS.DAT and offers each file of the areas that
/// are not excluded to the table; leaves AreaTable open. Files that end in
/// a partial record and exclusion entries that name no area are warned of;
/// while it runs, the read-ahead is offered the lists ahead of the scan.
void ScanAreas();
