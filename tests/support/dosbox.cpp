#include "support/dosbox.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// A bound on the whole DOSBox session (it takes well under a second).
constexpr int kDosboxSeconds = 60;

}  // namespace

std::string FindDosbox() {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= directories.size()) {
    const size_t colon = std::min(directories.find(':', at), directories.size());
    const std::string candidate = directories.substr(at, colon - at) + "/dosbox";
    if (colon > at && access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return {};
}

ProcessResult RunDosSession(const std::string& dosbox, const std::string& workDirectory, const std::string& driveC,
                            const std::string& commands) {
  // No sound (DOSBox can hang on it), the fastest CPU, no display.
  const std::string config = workDirectory + "/dosbox.conf";
  WriteWholeFile(config,
                 "[sdl]\noutput=surface\n"
                 "[mixer]\nnosound=true\n"
                 "[speaker]\npcspeaker=false\n"
                 "[cpu]\ncycles=max\n"
                 "[autoexec]\n"
                 "mount c \"" + driveC + "\"\n"
                 "c:\n"
                 "call RUN.BAT\n"
                 "exit\n");
  // The commands in a batch file, without echo: the screen shows only what
  // they write.
  std::string batch = "@echo off\r\n";
  for (char c : commands) batch += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteWholeFile(driveC + "/RUN.BAT", batch);
  const std::string home = workDirectory + "/home";  // DOSBox may keep its settings there
  std::filesystem::create_directories(home);
  ProcessRun session("/usr/bin/timeout",
                     {"--kill-after=5", std::to_string(kDosboxSeconds), dosbox, "-conf", config}, workDirectory);
  session.Environment = {{"HOME", home}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  return RunProcess(session);
}
