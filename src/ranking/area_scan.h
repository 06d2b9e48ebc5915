// The scan of every file area into the top-ten table.
#pragma once

#include "platform/files.h"

#include <string>
#include <string_view>

/// Row 5: "Reading... " and the area's name, its colour codes acted upon,
/// over the row's first 53 columns from column 2 made blank first.
void ShowReadingLine(std::string_view areaName);

/// A progress line held back: while nobody watches the screen change (no
/// console observer, as when output is not a terminal), a line that the
/// next one covers whole is never drawn, only the colour that its codes
/// leave behind is kept, so that the screen ends as if each had been drawn.
struct HeldReadingLine {
  std::string AreaName;
  bool Held = false;
};
/// ShowReadingLine for the area, or the line held until the next one.
void ShowReadingLineLater(HeldReadingLine& line, std::string_view areaName);
/// Draws the line held, if any.
void DrawHeldReadingLine(HeldReadingLine& line);

/// FAREAS.DAT, opened by ScanAreas and closed by ReadDescriptions.
extern RecordFile AreaTable;

/// Walks every area of FAREAS.DAT and offers each file of the areas that
/// are not excluded to the table; leaves AreaTable open. Files that end in
/// a partial record and exclusion entries that name no area are warned of;
/// while it runs, the read-ahead is offered the lists ahead of the scan.
void ScanAreas();
