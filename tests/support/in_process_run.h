// Whole runs of kavro in the test's own process, on boards of numbered
// areas, for tests that compare runs made with different settings.
#pragma once

#include "bbsfiles/board_writer.h"

#include <string>
#include <vector>

/// How a whole run went.
struct InProcessRun {
  int Status = -1;
  std::string Screen;  // the transcript without the elapsed time's row
  std::vector<std::string> Warnings;
  std::string Bulletin;  // empty when none was written
};

/// Runs "kavro TOPDL /A" in this process in the board's directory; the
/// warnings are taken (and cleared) and the bulletin is read and removed,
/// so that the next run writes it anew.
InProcessRun RunKavroInProcess(const std::string& directory);

/// "AREA000", "AREA001", ...: area N's file name.
std::string NumberedAreaFileName(int area);
/// A board of areas "Area 0", "Area 1", ... each with `files` files whose
/// download counts differ.
Board NumberedAreas(int areas, int files);
