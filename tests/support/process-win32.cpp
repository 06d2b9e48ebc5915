// The test helpers on Windows: the built programs' names and temporary
// directories. The Windows test program runs in process only; the Windows
// programs run as processes from the Linux tests, under Wine, so the
// process runners are not here.
#include "support/process.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

#ifndef KAVRO_BUILD_DIR
#define KAVRO_BUILD_DIR "."
#endif

std::string BuiltProgram(const std::string& name) { return std::string(KAVRO_BUILD_DIR) + "/" + name + ".exe"; }

TemporaryDirectory::TemporaryDirectory() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path candidate =
        base / ("kavro-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
                std::to_string(attempt));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      Path = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(Path, ignored);
}
