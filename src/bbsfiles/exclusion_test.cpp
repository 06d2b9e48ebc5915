#include "bbsfiles/exclusion.h"

#include "platform/messages.h"
#include "platform/warnings.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ExclusionTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearWarnings(); }
  void TearDown() override {
    ClearExclusionList();
    ClearWarnings();
  }

  // Loads the list from a file holding exactly these bytes.
  void LoadFrom(const std::string& bytes) {
    const std::string path = Directory.Path + "/EXCLUDE.KVR";
    WriteWholeFile(path, bytes);
    LoadExclusionListFrom(path);
  }

  // The entries 1 to ExclusionCount.
  static std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (size_t line = 1; line <= ExclusionCount; ++line) entries.emplace_back(ExclusionList[line - 1].Text());
    return entries;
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
      {"CR LF", "UTILS\r\nGAMES\r\n", {"UTILS", "GAMES"}},
      {"LF", "UTILS\nGAMES\n", {"UTILS", "GAMES"}},
      {"CR", "UTILS\rGAMES\r", {"UTILS", "GAMES"}},
      {"no line end", "UTILS\r\nGAMES", {"UTILS", "GAMES"}},
      {"mixed ends", "A\nB\r\nC\rD", {"A", "B", "C", "D"}},
      {"LF after CR LF is an empty line", "UTILS\r\n\nGAMES", {"UTILS", "", "GAMES"}},
      {"empty line between", "UTILS\n\nGAMES", {"UTILS", "", "GAMES"}},
      {"blanks and tabs around", " \tUTILS \t\n\t GAMES\r\n", {"UTILS", "GAMES"}},
      {"blanks inside stay", "MY AREA\n", {"MY AREA"}},
      {"blank line", "  \t \nGAMES", {"", "GAMES"}},
      {"cut to 8 after trimming", "   UTILITIES\nGAMES", {"UTILITIE", "GAMES"}},
      {"lower case as typed", "utils\n", {"utils"}},
      {"Ctrl-Z ends the text", "UTILS\n\x1A" "GAMES\n", {"UTILS"}},
      {"Ctrl-Z inside a line", "UT\x1AILS\nGAMES", {"UT"}},
      {"Ctrl-Z first", "\x1A" "UTILS\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    LoadFrom(c.Bytes);
    EXPECT_EQ(Entries(), c.Entries);
  }
}

TEST_F(ExclusionTest, MissingFileGivesAnEmptyList) {
  LoadFrom("UTILS\n");
  LoadExclusionListFrom(Directory.Path + "/NONE.KVR");
  EXPECT_EQ(ExclusionCount, 0u);
  EXPECT_FALSE(IsExcluded("UTILS"));
  EXPECT_FALSE(IsExcluded(""));
}

TEST_F(ExclusionTest, MatchingIgnoresLetterCase) {
  LoadFrom("UTILS\r\nutils2\nUTILITIES\n  GAMES \t\n\nCd\xE9Rom\nfizz\nAMAZE\nx{\nq`\n");
  struct Case {
    const char* AreaFileName;
    bool Excluded;
  };
  const Case cases[] = {
      {"UTILS", true},      // as listed
      {"utils", true},      // other case
      {"Utils2", true},
      {"UTILITIE", true},   // the entry is the name's first 8 characters
      {"UTILITIES", false},
      {"GAMES", true},      // the blanks around it are gone
      {"GAMES ", false},
      {"CD\xE9ROM", true},  // only a to z fold
      {"CD\xC9ROM", false},
      {"FIZZ", true},       // z, the last letter, folds too
      {"amaze", true},      // and so does Z the other way
      {"X{", true},         // the bytes either side of a to z keep their case:
      {"X[", false},        // { is not [
      {"Q@", false},        // nor ` @
      {"", false},          // an empty line names nothing
      {"UTIL", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsExcluded(c.AreaFileName), c.Excluded) << c.AreaFileName;
    EXPECT_EQ(NoteAreaForExclusions("An area", c.AreaFileName), c.Excluded) << c.AreaFileName;
  }
}

// "A1" to "A<count>", each on a line ended by CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "A" + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(ExclusionTest, TheListHoldsAtMostAThousandEntries) {
  const std::string capWarning =
      "EXCLUDE.KVR line 1001: \"A1001\" and any lines after it are left out: the list holds at most 1000 entries";
  struct Case {
    const char* What;
    std::string Bytes;
    size_t Count;
    std::vector<std::string> Warnings;
  };
  const Case cases[] = {
      // below the cap, every line an entry
      {"999 lines", NumberedLines(999), 999, {}},
      // at the cap, every line an entry
      {"1000 lines", NumberedLines(1000), 1000, {}},
      // the 1000 lines' end needs no CR LF
      {"1000 lines, the last unended", NumberedLines(1000).substr(0, NumberedLines(1000).size() - 2), 1000, {}},
      // one line more: left out and told
      {"1001 lines", NumberedLines(1001), 1000, {capWarning}},
      // many more: one warning, naming the first line left out
      {"5000 lines", NumberedLines(5000), 1000, {capWarning}},
      // an empty line 1001 is a line too, shown as such
      {"an empty line 1001", NumberedLines(1000) + "\r\n",
       1000,
       {"EXCLUDE.KVR line 1001: \"\" and any lines after it are left out: the list holds at most 1000 entries"}},
      // a long line 1001, trimmed and cut to 40 characters, control bytes shown safely
      {"a long line 1001", NumberedLines(1000) + "  \x1B" + std::string(50, 'X') + "\r\n",
       1000,
       {"EXCLUDE.KVR line 1001: \"\\x1B" + std::string(39, 'X') +
        "\" and any lines after it are left out: the list holds at most 1000 entries"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClearWarnings();
    LoadFrom(c.Bytes);
    EXPECT_EQ(ExclusionCount, c.Count);
    EXPECT_EQ(Warnings(), c.Warnings);
    for (const char* name : {"A1", "a500", "A999"}) EXPECT_TRUE(IsExcluded(name)) << name;
    EXPECT_EQ(IsExcluded("A1000"), c.Count == 1000);  // the last entry still excludes its area
    EXPECT_FALSE(IsExcluded("A1001"));                // the first line left out does not
    EXPECT_FALSE(NoteAreaForExclusions("Area 1001", "A1001"));
  }
}

TEST_F(ExclusionTest, EntriesThatNameNoAreaAreTold) {
  LoadFrom("UTILS\n"           // 1: names an area
           "games\n"           // 2: names one in another case
           "CDROM.FA\n"        // 3: the list's file name
           "Fun and Games\n"   // 4: an area's title (its colour codes not shown)
           "NOWHERE\n"         // 5: nothing
           "nowhere\n"         // 6: the same entry again
           "\n"                // 7: empty
           "LONGNAME1\n"       // 8: longer than an entry
           "\x1B[2J\n");       // 9: control bytes are shown safely
  NoteAreaForExclusions("Utilities", "UTILS");
  NoteAreaForExclusions("|12Games", "GAMES");
  NoteAreaForExclusions("CD-ROM", "CDROM");
  NoteAreaForExclusions("|15Fun and Games|07 for all", "FUN");
  WarnUnmatchedExclusions();
  const std::vector<std::string> expected = {
      "EXCLUDE.KVR line 3: \"CDROM.FA\" names no file area of FAREAS.DAT; write the area's file name without \".FA\": "
      "CDROM",
      "EXCLUDE.KVR line 4: \"Fun and Games\" is the title of an area, not its file name; write the file name without "
      "\".FA\": FUN",
      "EXCLUDE.KVR line 5: \"NOWHERE\" names no file area of FAREAS.DAT",
      "EXCLUDE.KVR line 8: \"LONGNAME1\" names no file area of FAREAS.DAT (only its first 8 characters count)",
      "EXCLUDE.KVR line 9: \"\\x1B[2J\" names no file area of FAREAS.DAT",
  };
  EXPECT_EQ(Warnings(), expected);
}

// The list keeps 8 characters of each line; a warning reads the names of
// longer lines again from the file, each from where its line started, and
// tells the entry alone where the file no longer gives it.
TEST_F(ExclusionTest, LongNamesAreToldFromTheFile) {
  const std::string listed = "LONGNAME.FA\nMYAREA\nVERYLONGNAME\n";
  const std::string dotted = "EXCLUDE.KVR line 1: \"LONGNAME.FA\" names no file area of FAREAS.DAT; write the area's "
                             "file name without \".FA\"";
  const std::string dottedAsEntry =
      "EXCLUDE.KVR line 1: \"LONGNAME\" names no file area of FAREAS.DAT (only its first 8 characters count)";
  const std::string shortName = "EXCLUDE.KVR line 2: \"MYAREA\" names no file area of FAREAS.DAT";
  const std::string longName =
      "EXCLUDE.KVR line 3: \"VERYLONGNAME\" names no file area of FAREAS.DAT (only its first 8 characters count)";
  const std::string longAsEntry =
      "EXCLUDE.KVR line 3: \"VERYLONG\" names no file area of FAREAS.DAT (only its first 8 characters count)";
  const std::string path = Directory.Path + "/EXCLUDE.KVR";
  const std::string noLongerAFile = ShownStoredPath(path, path) +
                                    " is not a regular file: the list read from it at the start of the run is used, "
                                    "and the warnings on its lines show their entries only";
  enum class Then { Rewrite, Remove, MakeDirectory };
  struct Case {
    const char* What;
    Then Change;
    const char* Rewritten;  // the file's bytes at the warning
    std::vector<std::string> Warnings;
  };
  const Case cases[] = {
      {"as read", Then::Rewrite, "LONGNAME.FA\nMYAREA\nVERYLONGNAME\n", {dotted, shortName, longName}},
      {"removed", Then::Remove, nullptr, {dottedAsEntry, shortName, longAsEntry}},
      {"a directory in its place: what was used is told", Then::MakeDirectory, nullptr,
       {noLongerAFile, dottedAsEntry, shortName, longAsEntry}},
      {"line 3 changed", Then::Rewrite, "LONGNAME.FA\nMYAREA\nOTHERLONGNAME\n", {dotted, shortName, longAsEntry}},
      {"cut short", Then::Rewrite, "LONGNAME.FA", {dotted, shortName, longAsEntry}},
      // Line 3 is read where it started, not counted again from line 1.
      {"a line end put into line 1", Then::Rewrite, "LONGN\rME.FA\nMYAREA\nVERYLONGNAME\n",
       {dottedAsEntry, shortName, longName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClearWarnings();
    LoadFrom(listed);
    std::filesystem::remove(path);
    if (c.Change == Then::Rewrite) WriteWholeFile(path, c.Rewritten);
    if (c.Change == Then::MakeDirectory) std::filesystem::create_directory(path);
    WarnUnmatchedExclusions();
    EXPECT_EQ(Warnings(), c.Warnings);
    std::filesystem::remove(path);
  }
}

// The name of a long line is read again as far as a warning shows it, with
// the blanks around it as the list took them.
TEST_F(ExclusionTest, TheNameOfALongLineAsShown) {
  struct Case {
    const char* What;
    std::string Line;
    std::string Shown;
  };
  const std::string forty(40, 'N');
  const Case cases[] = {
      {"blanks around the name", " \t LONGERNAME \t ", "LONGERNAME"},
      {"cut to 40 characters", forty + "MORE", forty},
      {"blanks within the first 40 kept", std::string(38, 'N') + "  MORE", std::string(38, 'N') + "  "},
      {"blanks at the end after 40 dropped", std::string(39, 'N') + "N   ", forty},
      {"after more than 40 blanks", std::string(100, ' ') + "LONGERNAME", "LONGERNAME"},
      {"ended by a Ctrl-Z", "LONGERNAME\x1A MORE", "LONGERNAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClearWarnings();
    LoadFrom("SHORT\n" + c.Line + "\nLAST\n");
    NoteAreaForExclusions("Short", "SHORT");
    NoteAreaForExclusions("Last", "LAST");
    WarnUnmatchedExclusions();
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "EXCLUDE.KVR line 2: \"" + c.Shown +
                                 "\" names no file area of FAREAS.DAT (only its first 8 characters count)");
  }
}

TEST_F(ExclusionTest, AnEntryNamedByManyAreasCountsOnce) {
  // Were UTILS counted at each area naming it, the entries would all seem
  // named and the hint for CDROM.FA never gathered.
  LoadFrom("UTILS\nCDROM.FA\n");
  NoteAreaForExclusions("Utilities", "UTILS");
  NoteAreaForExclusions("More utilities", "utils");
  NoteAreaForExclusions("CD-ROM", "CDROM");
  WarnUnmatchedExclusions();
  const std::vector<std::string> expected = {
      "EXCLUDE.KVR line 2: \"CDROM.FA\" names no file area of FAREAS.DAT; write the area's file name without \".FA\": "
      "CDROM",
  };
  EXPECT_EQ(Warnings(), expected);
}

TEST_F(ExclusionTest, AtMostTwentyUnmatchedEntriesAreToldOneByOne) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "NONE" + std::to_string(i) + "\n";
  LoadFrom(text);
  NoteAreaForExclusions("Some area", "NONE3");
  WarnUnmatchedExclusions();
  ASSERT_EQ(Warnings().size(), 21u);
  EXPECT_EQ(Warnings()[0], "EXCLUDE.KVR line 1: \"NONE1\" names no file area of FAREAS.DAT");
  EXPECT_EQ(Warnings()[2], "EXCLUDE.KVR line 4: \"NONE4\" names no file area of FAREAS.DAT");
  EXPECT_EQ(Warnings()[19], "EXCLUDE.KVR line 21: \"NONE21\" names no file area of FAREAS.DAT");
  EXPECT_EQ(Warnings()[20], "EXCLUDE.KVR: 4 more entries name no file area of FAREAS.DAT");
}

}  // namespace
