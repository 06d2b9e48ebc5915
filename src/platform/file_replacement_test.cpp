#include "platform/file_replacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileReplacement, TemporaryNamesFitBesideTheTarget) {
  EXPECT_EQ(TemporaryNameFor("TOPDL.ANS", 255), ".TOPDL.ANS.kavro-XXXXXX");
  EXPECT_EQ(TemporaryNameFor(std::string(241, 'n'), 255), "." + std::string(241, 'n') + ".kavro-XXXXXX");
  EXPECT_EQ(TemporaryNameFor(std::string(250, 'n'), 255), "." + std::string(241, 'n') + ".kavro-XXXXXX");
  EXPECT_EQ(TemporaryNameFor(std::string(20, 'n'), 20), "." + std::string(6, 'n') + ".kavro-XXXXXX");
}

TEST(FileReplacement, TemporaryNamesAreKnownByTheirTemplate) {
  const struct {
    const char* Entry;
    bool Matches;
  } cases[] = {
      {".TOPDL.ANS.kavro-abc123", true},
      {".TOPDL.ANS.kavro-ABC789", true},
      {".TOPDL.ANS.kavro-abc12", false},    // too short
      {".TOPDL.ANS.kavro-abc1234", false},  // too long
      {".TOPDL.ANS.kavro-abc-12", false},   // not a letter or digit in the random part
      {".TOPDL.ANX.kavro-abc123", false},   // another lead
      {"TOPDL.ANS.kavro-abc1234", false},   // the same length without the dot
      {".TOPDL.ANS.backup", false},         // a copy the sysop made: no marker
      {".TOPDL.ANS.7ZJaZW", false},         // another program's temporary name of the same shape
      {".TOPDL.ANS.KAVRO-abc123", false},   // the marker in another case
      {"TOPDL.ANS", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryNameOf(c.Entry, ".TOPDL.ANS.kavro-XXXXXX"), c.Matches) << c.Entry;
}

}  // namespace
