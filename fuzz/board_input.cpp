/*
 * Cuts a byte string at its marks into views of the caller's bytes, which must outlive them, and
 * joins sections back.
 */
#include "board_input.h"

std::vector<std::optional<std::string_view>> SplitBoardInput(std::string_view input) {
  std::vector<std::optional<std::string_view>> sections(kBoardSectionCount);
  for (int i = 0; i < kBoardSectionCount; ++i) {
    const size_t mark = input.find(kSectionMark);
    sections[i] = input.substr(0, mark);
    // The later sections stay absent; after "a=KV=" the second is present but empty.
    if (mark == std::string_view::npos) break;
    input.remove_prefix(mark + kSectionMark.size());
  }
  return sections;
}

std::string JoinBoardInput(const std::vector<std::string>& sections) {
  std::string input;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) input += kSectionMark;
    input += sections[i];
  }
  return input;
}
