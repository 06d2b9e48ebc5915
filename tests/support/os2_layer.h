// OS/2 runs for the tests: the OS/2 layer (2ine, built with the project's
// patches by tests/os2/build-2ine into the directory the build is
// configured with, -DKAVRO_OS2_LAYER=DIR) runs an LX program with a Linux
// directory as its drive C:, and keeps its final VIO screen in a file.
#pragma once

#include "support/process.h"

#include <optional>
#include <string>
#include <vector>

/// The layer's directory (empty where the build has none configured) and
/// why it cannot run programs (empty where it can).
struct Os2Layer {
  std::string Directory;
  std::string Missing;  // the words of a missing tool, as MissingToolText gives them
  std::string Loader() const { return Directory + "/lx_loader"; }
  std::string Dump() const { return Directory + "/lx_dump"; }
};
/// The layer of this build.
Os2Layer FindOs2Layer();

/// Leaves the test out where the build has no layer configured (built
/// with KAVRO_OS2=0), and as a missing tool where it could not be built (no
/// snapshot beside the work tree, no i686 cross compiler).
#define SKIP_WITHOUT_OS2_LAYER(layer)                                                               \
  do {                                                                                              \
    if ((layer).Directory.empty())                                                                  \
      GTEST_SKIP() << "no OS/2 layer configured (cmake -DKAVRO_OS2_LAYER=DIR, DIR made by tests/os2/build-2ine)"; \
    if (!(layer).Missing.empty()) {                                                                 \
      if (ToolsRequired()) GTEST_FAIL() << (layer).Missing << " (KAVRO_REQUIRE_TOOLS=1)";           \
      GTEST_SKIP() << (layer).Missing;                                                              \
    }                                                                                               \
  } while (false)

/// Where an OS/2 run is: its drive C: and a directory of the run's own for
/// the layer's configuration and the screen file.
struct Os2Session {
  std::string DriveC;
  std::string Private;
  std::string ScreenFile() const { return Private + "/screen.vio"; }
};
/// A session whose drive C: is the directory driveC; its own files go into
/// privateDirectory (made here).
Os2Session MakeOs2Session(const std::string& driveC, const std::string& privateDirectory);

/// A run of the LX program with the arguments, from workDirectory (a
/// directory under drive C:, which becomes the current directory there).
/// The VIO screen goes to the session's screen file, never to a terminal.
ProcessRun Os2Run(const Os2Layer& layer, const Os2Session& session, const std::string& program,
                  const std::vector<std::string>& arguments, const std::string& workDirectory);

/// A final VIO screen as the layer writes it.
struct Os2Screen {
  int Rows = 0;
  int Columns = 0;
  int CursorRow = 0;
  int CursorColumn = 0;
  std::string Cells;  // Rows x Columns cells of two bytes: CP437 character, attribute
};
/// The screen of the session's last run; nothing where the run wrote no
/// VIO (no file) or the file is not a whole screen.
std::optional<Os2Screen> ReadOs2Screen(const Os2Session& session);
