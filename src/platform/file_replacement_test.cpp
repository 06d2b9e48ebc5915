#include "platform/file_replacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileReplacement, TemporaryNamesFitBesideTheTarget) {
  EXPECT_EQ(TemporaryNameFor("TOPDL.ANS", 255), ".TOPDL.ANS.XXXXXX");
  EXPECT_EQ(TemporaryNameFor(std::string(247, 'n'), 255), "." + std::string(247, 'n') + ".XXXXXX");
  EXPECT_EQ(TemporaryNameFor(std::string(250, 'n'), 255), "." + std::string(247, 'n') + ".XXXXXX");
  EXPECT_EQ(TemporaryNameFor(std::string(20, 'n'), 14), "." + std::string(6, 'n') + ".XXXXXX");
}

TEST(FileReplacement, TemporaryNamesAreKnownByTheirTemplate) {
  const struct {
    const char* Entry;
    bool Matches;
  } cases[] = {
      {".TOPDL.ANS.abc123", true},
      {".TOPDL.ANS.ABC789", true},
      {".TOPDL.ANS.abc12", false},    // too short
      {".TOPDL.ANS.abc1234", false},  // too long
      {".TOPDL.ANS.abc-12", false},   // not a letter or digit in the random part
      {".TOPDL.ANX.abc123", false},   // another lead
      {"TOPDL.ANS.abc1234", false},   // the same length without the dot
      {"TOPDL.ANS", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryNameOf(c.Entry, ".TOPDL.ANS.XXXXXX"), c.Matches) << c.Entry;
}

}  // namespace
