// The exclusion-list loader on arbitrary file bytes, read through a real
// file as the program reads EXCLUDE.KVR.
#include "bbsfiles/exclusion.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string ListPath;

void RemoveList() { std::filesystem::remove_all(std::filesystem::path(ListPath).parent_path()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavro-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  ListPath = pattern + "/" + kExclusionFileName;
  std::atexit(RemoveList);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(ListPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  LoadExclusionListFrom(ListPath);
  // A file that opens gives at least one entry and at most the list's size;
  // entries are cut to their capacity and never hold a line end or Ctrl-Z.
  if (ExclusionCount < 1 || ExclusionCount > kMaxExclusions) std::abort();
  for (int i = 0; i < ExclusionCount; ++i) {
    const std::string& entry = ExclusionList[i];
    if (entry.size() > kExclusionEntryCapacity) std::abort();
    if (entry.find('\r') != std::string::npos || entry.find('\x1a') != std::string::npos) std::abort();
    if (!IsExcluded(entry)) std::abort();
  }
  return 0;
}
