#include "bbsfiles/exclusion.h"

#include "support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ExclusionTest : public ::testing::Test {
 protected:
  // Loads the list from a file holding exactly these bytes.
  void LoadFrom(const std::string& bytes) {
    const std::string path = Directory.Path + "/EXCLUDE.KVR";
    WriteWholeFile(path, bytes);
    LoadExclusionListFrom(path);
  }

  std::vector<std::string> Entries() const {
    return {ExclusionList.begin(), ExclusionList.begin() + ExclusionCount};
  }

  TemporaryDirectory Directory;
};

TEST_F(ExclusionTest, FileBytesToEntries) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::vector<std::string> Entries;
  };
  const Case cases[] = {
      {"empty file", "", {""}},
      {"Ctrl-Z first", "\x1A" "UTILS\r\n", {""}},
      {"two lines", "UTILS\r\nGAMES\r\n", {"UTILS", "GAMES"}},
      {"last line unended", "UTILS\r\nGAMES", {"UTILS", "GAMES"}},
      {"empty last line", "UTILS\r\nGAMES\r\n\r\n", {"UTILS", "GAMES", ""}},
      {"empty line between", "UTILS\r\n\r\nGAMES", {"UTILS", "", "GAMES"}},
      {"cut to 8", "UTILITIES\r\nGAMES", {"UTILITIE", "GAMES"}},
      {"blanks and case kept", " utils \r\nUTILS\t\r\n", {" utils ", "UTILS\t"}},
      {"Ctrl-Z ends the text", "UTILS\r\n\x1A" "GAMES\r\n", {"UTILS"}},
      {"Ctrl-Z inside a line", "UT\x1AILS\r\nGAMES", {"UT"}},
      {"lone LF is a character", "UTILS\nGAMES\n", {"UTILS\nGA"}},
      {"CR alone ends a line", "UTILS\rGAMES\r", {"UTILS", "GAMES"}},
      {"LF after CR only once", "UTILS\r\n\nGAMES", {"UTILS", "\nGAMES"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    LoadFrom(c.Bytes);
    EXPECT_EQ(Entries(), c.Entries);
  }
}

TEST_F(ExclusionTest, MissingFileGivesAnEmptyList) {
  LoadFrom("UTILS\r\n");
  LoadExclusionListFrom(Directory.Path + "/NONE.KVR");
  EXPECT_EQ(ExclusionCount, 0);
  EXPECT_FALSE(IsExcluded("UTILS"));
  EXPECT_FALSE(IsExcluded(""));
}

TEST_F(ExclusionTest, MatchingIsExact) {
  LoadFrom("UTILS\r\nutils2\r\nUTILITIES\r\nGAMES \r\n");
  struct Case {
    const char* AreaFileName;
    bool Excluded;
  };
  const Case cases[] = {
      {"UTILS", true},      // as listed
      {"utils", false},     // other case
      {"utils2", true},
      {"UTILITIE", true},   // the entry is the line's first 8 characters
      {"UTILITIES", false},
      {"GAMES", false},     // the entry has a trailing blank
      {"GAMES ", true},
      {"", false},          // no empty entry
  };
  for (const Case& c : cases) EXPECT_EQ(IsExcluded(c.AreaFileName), c.Excluded) << c.AreaFileName;
}

TEST_F(ExclusionTest, AnEmptyFileExcludesOnlyTheEmptyName) {
  LoadFrom("");
  EXPECT_TRUE(IsExcluded(""));
  EXPECT_FALSE(IsExcluded("UTILS"));
}

TEST_F(ExclusionTest, AtMostAThousandEntries) {
  for (int lines : {1000, 1001}) {
    SCOPED_TRACE(lines);
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "A" + std::to_string(i) + "\r\n";
    LoadFrom(text);
    EXPECT_EQ(ExclusionCount, kMaxExclusions);
    EXPECT_TRUE(IsExcluded("A1"));
    EXPECT_TRUE(IsExcluded("A1000"));
    EXPECT_FALSE(IsExcluded("A1001"));
  }
}

}  // namespace
