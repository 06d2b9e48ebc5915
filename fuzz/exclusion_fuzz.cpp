// The exclusion-list loader on arbitrary file bytes, read through a real
// file as the program reads EXCLUDE.KVR.
#include "bbsfiles/exclusion.h"
#include "platform/warnings.h"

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
  ClearWarnings();  // a list past its cap leaves one each time
  // A file that opens gives at least one entry and at most kMaxExclusions;
  // entries are cut to their capacity, never hold a line end, Ctrl-Z or a
  // blank at either end, and each non-empty one excludes the area it
  // names, in either case.
  if (ExclusionCount == 0 || ExclusionCount > kMaxExclusions) std::abort();
  for (size_t line = 1; line <= ExclusionCount; ++line) {
    const std::string entry(ExclusionList[line - 1].Text());
    if (entry.size() > kExclusionEntryCapacity) std::abort();
    if (entry.find_first_of("\r\n\x1a") != std::string::npos) std::abort();
    if (entry.empty()) continue;
    if (entry.front() == ' ' || entry.front() == '\t') std::abort();
    if (!IsExcluded(entry)) std::abort();
    std::string lower = entry;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!IsExcluded(lower)) std::abort();
  }
  return 0;
}
