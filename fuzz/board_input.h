// The input of the whole-run fuzz target: a command line and a board's files
// cut from one byte string, so that the fuzzer can mutate each of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The sections of an input, in order; each is separated from the next by
/// kSectionMark.
enum BoardSection {
  kCommandLineSection,        // the words after the program's name
  kConfigSection,             // CONFIG.TG
  kAreaTableSection,          // DATA/FAREAS.DAT
  kFirstListSection,          // AREAS/A.FA
  kFirstDescriptionSection,   // AREAS/A.FAD
  kSecondListSection,         // AREAS/B.FA
  kSecondDescriptionSection,  // AREAS/B.FAD
  kExclusionSection,          // EXCLUDE.KVR
  kBoardSectionCount,
};

/// What separates two sections.
inline constexpr std::string_view kSectionMark = "=KV=";

/// Where each section's file goes in the board directory (none for the
/// command line).
inline constexpr const char* kSectionFile[kBoardSectionCount] = {
    nullptr, "CONFIG.TG", "DATA/FAREAS.DAT", "AREAS/A.FA", "AREAS/A.FAD",
    "AREAS/B.FA", "AREAS/B.FAD", "EXCLUDE.KVR",
};

/// The sections of an input; those after the last mark are absent (their
/// files are not written). Text after the last section is ignored.
std::vector<std::optional<std::string_view>> SplitBoardInput(std::string_view input);

/// The input that SplitBoardInput cuts into these sections.
std::string JoinBoardInput(const std::vector<std::string>& sections);
