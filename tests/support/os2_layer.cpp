/*
 * Locates the loader that runs OS/2 programs, prepares a session's directories, builds the process
 * run and decodes the screen it leaves. The layer supplies the loader's path and the session the
 * configuration and screen paths; the caller starts the returned run before reading the screen.
 * Between these steps the state lives in files.
 */
#include "support/os2_layer.h"

#include "support/missing_tool.h"

#include <filesystem>
#include <fstream>

namespace {

// The screen file's header: rows, columns, cursor row, cursor column.
constexpr size_t kScreenHeaderBytes = 4;

bool IsFile(const std::string& path) { return std::filesystem::is_regular_file(path); }

}  // namespace

Os2Layer FindOs2Layer() {
  Os2Layer layer{KAVRO_OS2_LAYER_DIR, {}};
  // An unconfigured build also returns with Missing empty, so callers must test Directory first to
  // tell it from a usable layer.
  if (layer.Directory.empty() || IsFile(layer.Loader())) return layer;
  const std::string snapshot = std::string(KAVRO_SOURCE_DIR) + "/../shared/os2/2ine";
  if (!std::filesystem::is_directory(snapshot))
    layer.Missing = "missing tool: 2ine (its snapshot, " + snapshot + ")";
  else
    layer.Missing = MissingToolText("i686-linux-gnu-gcc", "gcc-i686-linux-gnu") + ", or the layer is not built";
  return layer;
}

Os2Session MakeOs2Session(const std::string& driveC, const std::string& privateDirectory) {
  Os2Session session{driveC, privateDirectory};
  std::filesystem::create_directories(privateDirectory + "/2ine");
  std::ofstream(privateDirectory + "/2ine/2ine.cfg") << "mountpoint.C = " << driveC << "\n";
  return session;
}

ProcessRun Os2Run(const Os2Layer& layer, const Os2Session& session, const std::string& program,
                  const std::vector<std::string>& arguments, const std::string& workDirectory) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ProcessRun run(layer.Loader(), words, workDirectory);
  // Removed while the run is built, so a run that writes no screen can't show the previous one's.
  // Read the last screen before building the next run.
  std::filesystem::remove(session.ScreenFile());
  run.Environment = {{"XDG_CONFIG_HOME", session.Private},
                     {"TERM", "xterm"},
                     {"LINES", "25"},
                     {"COLUMNS", "80"},
                     {"TWOINE_VIO_SCREEN", session.ScreenFile()}};
  return run;
}

std::optional<Os2Screen> ReadOs2Screen(const Os2Session& session) {
  std::ifstream file(session.ScreenFile(), std::ios::binary);
  if (!file) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < kScreenHeaderBytes) return std::nullopt;
  Os2Screen screen;
  screen.Rows = static_cast<unsigned char>(bytes[0]);
  screen.Columns = static_cast<unsigned char>(bytes[1]);
  screen.CursorRow = static_cast<unsigned char>(bytes[2]);
  screen.CursorColumn = static_cast<unsigned char>(bytes[3]);
  screen.Cells = bytes.substr(kScreenHeaderBytes);
  // At two bytes a cell, 25 rows of 80 columns need exactly 4000 bytes after the header.
  if (screen.Cells.size() != static_cast<size_t>(screen.Rows) * screen.Columns * 2) return std::nullopt;
  return screen;
}
