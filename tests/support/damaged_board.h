// kavro run on a small board that a test has damaged first.
#pragma once

#include "bbsfiles/board_writer.h"
#include "support/process.h"

#include <string>

/// Writes into directory a board of two areas, One (A.ZIP, 3 downloads) and
/// Two (B.ZIP, 5), after damage has changed it, with yesterday's bulletin in
/// TEXT, and runs kavro TOPDL there.
inline ProcessResult RunOnDamagedBoard(const std::string& directory, void (*damage)(Board&)) {
  Board board = BoardOf({Area("One", "ONE", {File("A.ZIP", 3, "a")}), Area("Two", "TWO", {File("B.ZIP", 5, "b")})});
  damage(board);
  WriteBoard(board, directory);
  WriteWholeFile(directory + "/TEXT/TOPDL.ANS", "yesterday's bulletin");
  return RunProcess(ProcessRun("kavro", {"TOPDL"}, directory));
}
