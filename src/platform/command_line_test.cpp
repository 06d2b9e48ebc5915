#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandLine, WordsAreResplitAsDosHandsThemOver) {
  struct {
    std::vector<const char*> Argv;
    std::vector<std::string> Words;
  } cases[] = {
      {{"kavro", "TOPDL", "/A"}, {"TOPDL", "/A"}},
      {{"kavro", "TOP DL"}, {"TOP", "DL"}},        // quoting does not keep a blank
      {{"kavro", ""}, {}},                         // an empty word is no word
      {{"kavro", " \t", "x\x01y"}, {"x", "y"}},    // codes 0 to 32 separate
      {{"kavro"}, {}},
  };
  for (const auto& c : cases) {
    SetCommandLine(static_cast<int>(c.Argv.size()), c.Argv.data());
    for (size_t i = 0; i < c.Words.size(); ++i) EXPECT_EQ(Parameter(static_cast<int>(i) + 1), c.Words[i]);
    EXPECT_EQ(Parameter(static_cast<int>(c.Words.size()) + 1), "");
  }
}

}  // namespace
