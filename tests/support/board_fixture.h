// The in-process test fixture of the ranking tests: a board written into a
// temporary directory and made the run's configuration, on a clean console,
// exclusion list and top table.
#pragma once

#include "bbsfiles/board_writer.h"
#include "bbsfiles/exclusion.h"
#include "bbsfiles/records.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "ranking/area_scan.h"
#include "ranking/top_table.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModel();
    ClearExclusionList();
    ClearTopTable();
    ClearPendingFailure();
  }
  void TearDown() override { CloseQuietly(AreaTable); }

  /// Writes the board with absolute paths into directory (the fixture's
  /// own when none is given) and makes it the run's board.
  void Install(Board board, const std::string& directory) {
    RootPathsAt(board, directory);
    WriteBoard(board, directory);
    Config = ConfigRecord{board.DataPath, board.TextPath};
  }
  void Install(Board board) { Install(std::move(board), Directory.Path); }

  TemporaryDirectory Directory;
};
