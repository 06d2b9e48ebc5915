// The DOS path look-up on this host's file system, and what it learns for
// the rest of a run.
#include "platform/dos_path.h"

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/helper_threads.h"
#include "support/fresh_directory.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using DosPathTest = InFreshDirectory;

// The host path below the test's directory, whether the look-up gave it
// relative or absolute.
std::string Below(const std::string& directory, const std::string& hostPath) {
  const std::string prefix = directory + "/";
  return hostPath.rfind(prefix, 0) == 0 ? hostPath.substr(prefix.size()) : hostPath;
}

struct PathCase {
  const char* Stored;
  bool ForCreate;
  int Code;
  const char* HostTail;  // expected host path below the directory, if checked
};

// Each table is resolved with the memory fresh and again with it filled by
// the first pass, forwards and backwards: what was learnt never changes an
// answer.
template <typename Check>
void InEveryOrder(const std::vector<PathCase>& cases, Check check) {
  for (const bool backwards : {false, true}) {
    std::vector<PathCase> order = cases;
    if (backwards) std::reverse(order.begin(), order.end());
    ResetDosPathCache();
    for (const char* pass : {"fresh", "learnt"}) {
      SCOPED_TRACE(std::string(pass) + (backwards ? ", backwards" : ", forwards"));
      for (const PathCase& c : order) check(c);
    }
  }
}

// Each case's code, and its host path below the directory where the row
// gives one, in every order.
void ExpectResolvedInEveryOrder(const std::string& directory, const std::vector<PathCase>& cases) {
  InEveryOrder(cases, [&](const PathCase& c) {
    const ResolvedPath resolved = ResolveDosPath(c.Stored, c.ForCreate);
    EXPECT_EQ(resolved.Code, c.Code) << c.Stored;
    if (c.HostTail) {
      EXPECT_EQ(Below(directory, resolved.HostPath), c.HostTail) << c.Stored;
    }
  });
}

TEST_F(DosPathTest, ResolveAsDosWould) {
  WriteWholeFile(Here("bbs/Data/FAREAS.DAT"), "x");
  WriteWholeFile(Here("bbs/text/Old.ans"), "x");
  setenv("KAVRO_DRIVE_C", Directory.Path.c_str(), 1);
  const std::vector<PathCase> cases = {
      {"bbs\\Data\\FAREAS.DAT", false, 0, "bbs/Data/FAREAS.DAT"},        // backslashes
      {"bbs/Data/FAREAS.DAT", false, 0, "bbs/Data/FAREAS.DAT"},          // slashes
      {"C:\\BBS\\DATA\\fareas.dat", false, 0, "bbs/Data/FAREAS.DAT"},    // drive, case at every level
      {"c:\\bbs\\data\\FAREAS.DAT", false, 0, "bbs/Data/FAREAS.DAT"},    // a lower-case drive letter
      {"C:bbs\\Data\\FAREAS.DAT", false, 0, "bbs/Data/FAREAS.DAT"},      // no separator after the drive
      {"C:\\BBS\\DATA\\", false, 0, "bbs/Data/"},                        // a directory
      {"C:\\BBS\\DATA\\NOPE.DAT", false, kFileNotFound, "bbs/Data/NOPE.DAT"},  // last part missing
      {"C:\\BBS\\NODIR\\FAREAS.DAT", false, kPathNotFound, nullptr},     // a directory on the way missing
      {"C:\\BBS\\DATAX\\FAREAS.DAT", false, kPathNotFound, nullptr},     // a longer name than one before
      {"C:\\BBS\\DAT\\FAREAS.DAT", false, kPathNotFound, nullptr},       // a shorter one
      {"C:\\BBS\\DATA\\FAREAS.DAT", false, 0, "bbs/Data/FAREAS.DAT"},    // and the one itself again
      {"C:\\BBS\\DATA\\FAREAS.DAT\\X", false, kPathNotFound, nullptr},   // a file used as a directory
      {"D:\\BBS\\DATA\\FAREAS.DAT", false, kPathNotFound, nullptr},      // a drive that is not mapped
      {"C:\\BBS\\TEXT\\OLD.ANS", true, 0, "bbs/text/Old.ans"},           // creation reuses a match
      {"C:\\BBS\\TEXT\\New.ANS", true, 0, "bbs/text/New.ANS"},           // else the name as spelled
      {"C:\\BBS\\NOTEXT\\New.ANS", true, kPathNotFound, nullptr},
  };
  ExpectResolvedInEveryOrder(Directory.Path, cases);
}

TEST_F(DosPathTest, OfNamesThatDifferOnlyInCaseTheSpelledOneElseTheFirstInOrder) {
  for (const char* name : {"Games.FA", "GAMES.fa", "games.fa", "Files/X.FA", "FILES/X.FA", "CAPS/NAME.FA", "CAPS/Name.fa"})
    WriteWholeFile(Here(name), name);
  const std::vector<PathCase> cases = {
      {"gaMES.FA", false, 0, "GAMES.fa"},     // "GAMES.fa" < "Games.FA" < "games.fa"
      {"Games.FA", false, 0, "Games.FA"},     // spelled as on the host
      {"games.fa", false, 0, "games.fa"},
      {"GAMES.FA", true, 0, "GAMES.fa"},      // creation reuses the first
      {"files\\x.fa", false, 0, "FILES/X.FA"},
      {"Files\\X.FA", false, 0, "Files/X.FA"},
      {"fILES\\X.FA", false, 0, "FILES/X.FA"},
      {"caps\\name.fa", false, 0, "CAPS/NAME.FA"},  // the capital form, before "Name.fa"
      {"caps\\Name.fa", false, 0, "CAPS/Name.fa"},
      {"CAPS\\nAME.FA", true, 0, "CAPS/NAME.FA"},
  };
  InEveryOrder(cases, [&](const PathCase& c) {
    const ResolvedPath resolved = ResolveDosPath(c.Stored, c.ForCreate);
    EXPECT_EQ(resolved.Code, 0) << c.Stored;
    EXPECT_EQ(resolved.HostPath, c.HostTail) << c.Stored;
    // The fast first attempt gives the same file wherever it leads at all.
    const ResolvedPath spelled = SpelledDosPath(c.Stored);
    if (fs::exists(spelled.HostPath)) {
      EXPECT_TRUE(fs::equivalent(spelled.HostPath, c.HostTail)) << c.Stored;
    }
  });
}

TEST_F(DosPathTest, ANameMadeDuringTheRunIsFoundByALaterLookUp) {
  fs::create_directory(Here("text"));
  WriteWholeFile(Here("text/Old.ans"), "x");
  EXPECT_EQ(ResolveDosPath("TEXT\\NEW.ANS", false).Code, kFileNotFound);  // the directory is listed now

  TextFile bulletin;
  CreateText(bulletin, "TEXT\\New.ans");
  WriteFileText(bulletin, "~SC");
  CloseText(bulletin);

  const ResolvedPath later = ResolveDosPath("TEXT\\NEW.ANS", false);
  EXPECT_EQ(later.Code, 0);
  EXPECT_EQ(later.HostPath, "text/New.ans");
  TextFile reading;
  OpenText(reading, "text\\new.ANS");
  EXPECT_EQ(ReadLineLimited(reading, 80), "~SC");
  EXPECT_EQ(ResolveDosPath("TEXT\\OLD.ANS", false).HostPath, "text/Old.ans");
}

TEST_F(DosPathTest, ListingsMadeAheadGiveTheSameAnswers) {
  // A board copied with its names in lower case, a directory per area.
  constexpr int kAreas = 40;
  std::vector<std::string> stored;
  for (int i = 0; i < kAreas; ++i) {
    const std::string name = "area" + std::to_string(i);
    WriteWholeFile(Here("files/" + name + "/" + name + ".fa"), "x");
    stored.push_back("C:\\FILES\\AREA" + std::to_string(i) + "\\AREA" + std::to_string(i) + ".FA");
  }
  WriteWholeFile(Here("files/twin/Twin.fa"), "x");
  WriteWholeFile(Here("files/twin/TWIN.fa"), "x");
  stored.push_back("C:\\FILES\\TWIN\\twin.FA");
  stored.push_back("C:\\FILES\\GONE\\GONE.FA");
  setenv("KAVRO_DRIVE_C", Directory.Path.c_str(), 1);

  std::vector<std::string> plain;
  ResetDosPathCache();
  for (const std::string& path : stored) plain.push_back(ResolveDosPath(path, false).HostPath);
  EXPECT_TRUE(DosLookUpsListOtherCase());

  ResetDosPathCache();
  ASSERT_EQ(ResolveDosPath(stored[0], false).HostPath, plain[0]);  // the directories above are listed now
  ListAheadForDosPaths(stored);
  // A directory listed ahead that gains a name before the look-up.
  WaitUntilIdle(Helpers());
  EXPECT_EQ(ResolveDosPath("C:\\FILES\\AREA7\\NEW.FA", true).Code, 0);
  WriteWholeFile(Here("files/area7/New.fa"), "x");
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(ResolveDosPath(stored[i], false).HostPath, plain[i]) << stored[i];
  EXPECT_EQ(ResolveDosPath("C:\\FILES\\AREA7\\NEW.FA", false).HostPath, Directory.Path + "/files/area7/New.fa");
  StopListingAhead();
}

TEST_F(DosPathTest, APathBesideTheOneBeforeReusesOnlyTheWholePartsItShares) {
  // "DATAX" starts with the bytes of "DATA": the directory resolved before
  // it is no part of the next path.
  WriteWholeFile(Here("bbs/Data/F.DAT"), "x");
  WriteWholeFile(Here("bbs/DataX/F.DAT"), "y");
  WriteWholeFile(Here("bbs/Data/X/F.DAT"), "z");
  setenv("KAVRO_DRIVE_C", Directory.Path.c_str(), 1);
  const std::vector<PathCase> cases = {
      {"C:\\BBS\\DATA\\F.DAT", false, 0, "bbs/Data/F.DAT"},
      {"C:\\BBS\\DATAX\\F.DAT", false, 0, "bbs/DataX/F.DAT"},
      {"C:\\BBS\\DATA\\X\\F.DAT", false, 0, "bbs/Data/X/F.DAT"},
      {"C:\\BBS\\DAT\\F.DAT", false, kPathNotFound, nullptr},
      {"C:\\BBS\\DATAX\\G.DAT", false, kFileNotFound, "bbs/DataX/G.DAT"},
  };
  ExpectResolvedInEveryOrder(Directory.Path, cases);
}

TEST_F(DosPathTest, TheSpelledPathMapsTheDriveAndTurnsTheSeparators) {
  WriteWholeFile(Here("bbs/data/FAREAS.DAT"), "x");
  const struct {
    const char* Drive;
    const char* Stored;
    std::string Host;
  } cases[] = {
      {"/srv/board", "C:\\BBS\\DATA\\FAREAS.DAT", "/srv/board/BBS/DATA/FAREAS.DAT"},
      {"/srv/board/", "C:BBS\\DATA\\", "/srv/board/BBS/DATA/"},
      {".", "C:\\tmp\\x\\FAREAS.DAT", "tmp/x/FAREAS.DAT"},  // a relative drive: below the current directory
      {"board", "C:\\DATA\\FAREAS.DAT", "board/DATA/FAREAS.DAT"},
      {"/srv/board", "DATA\\FAREAS.DAT", "DATA/FAREAS.DAT"},
      {"/srv/board", "\\DATA\\FAREAS.DAT", "/DATA/FAREAS.DAT"},
      {"/srv/board", "", "."},
  };
  for (const auto& c : cases) {
    setenv("KAVRO_DRIVE_C", c.Drive, 1);
    ResetDosPathCache();
    const ResolvedPath spelled = SpelledDosPath(c.Stored);
    EXPECT_EQ(spelled.Code, 0) << c.Stored;
    EXPECT_EQ(spelled.HostPath, c.Host) << c.Drive << " " << c.Stored;
  }
  // Once a listing has shown that "BBS" is "bbs" here, the first attempt
  // goes where the look-up leads instead of to a name known to be missing.
  setenv("KAVRO_DRIVE_C", ".", 1);
  ResetDosPathCache();
  EXPECT_EQ(SpelledDosPath("C:\\BBS\\DATA\\FAREAS.DAT").HostPath, "BBS/DATA/FAREAS.DAT");
  EXPECT_EQ(ResolveDosPath("C:\\BBS\\DATA\\FAREAS.DAT", false).HostPath, "bbs/data/FAREAS.DAT");
  EXPECT_EQ(SpelledDosPath("C:\\BBS\\DATA\\FAREAS.DAT").HostPath, "bbs/data/FAREAS.DAT");
  EXPECT_EQ(SpelledDosPath("C:\\BBS\\DATA\\NOPE.DAT").HostPath, "BBS/DATA/NOPE.DAT");
}

TEST_F(DosPathTest, DriveVariablesAreReadOncePerRunAndNamedWhenTheyLeadNowhere) {
  fs::create_directories(Here("one/DATA"));
  fs::create_directories(Here("two/DATA"));
  WriteWholeFile(Here("file"), "x");
  setenv("KAVRO_DRIVE_C", Here("one").c_str(), 1);
  EXPECT_EQ(ResolveDosPath("C:\\data\\", false).HostPath, Here("one/DATA/"));
  setenv("KAVRO_DRIVE_C", Here("two").c_str(), 1);
  EXPECT_EQ(ResolveDosPath("C:\\data\\", false).HostPath, Here("one/DATA/")) << "kept for the run";
  ResetDosPathCache();
  EXPECT_EQ(ResolveDosPath("C:\\data\\", false).HostPath, Here("two/DATA/")) << "read again at the next run";

  const struct {
    std::string Drive;
    std::string Reason;
  } cases[] = {
      {Here("ux-bord"), "KAVRO_DRIVE_C=" + Here("ux-bord") + ": no such directory"},
      {Here("file"), "KAVRO_DRIVE_C=" + Here("file") + ": not a directory"},
  };
  for (const auto& c : cases) {
    setenv("KAVRO_DRIVE_C", c.Drive.c_str(), 1);
    ResetDosPathCache();
    for (const bool forCreate : {false, true}) {
      const ResolvedPath resolved = ResolveDosPath("C:\\BBS\\DATA\\FAREAS.DAT", forCreate);
      EXPECT_EQ(resolved.Code, kPathNotFound) << c.Drive;
      EXPECT_EQ(resolved.Reason, c.Reason);
    }
  }
}

TEST(LongPathTest, AnOverlongPartIsPathNotFoundAtEveryStep) {
  TemporaryDirectory directory;
  std::filesystem::create_directories(directory.Path + "/TEXT");
  const std::string overlong(256, 'N');
  const struct {
    const char* What;
    std::string Path;
    bool ForCreate;
  } cases[] = {
      {"last part, to create", directory.Path + "/TEXT/" + overlong, true},
      {"last part, to read", directory.Path + "/TEXT/" + overlong, false},
      {"a directory on the way", directory.Path + "/TEXT/" + overlong + "/X.ANS", true},
      {"after a part found ignoring case", directory.Path + "/text/" + overlong, false},
  };
  ResetDosPathCache();
  for (const char* pass : {"fresh", "learnt"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + ", " + pass);
      const ResolvedPath resolved = ResolveDosPath(c.Path, c.ForCreate);
      EXPECT_EQ(resolved.Code, kPathNotFound);
      EXPECT_EQ(resolved.Reason, std::strerror(ENAMETOOLONG));
    }
  }
  EXPECT_EQ(CodeForOpenError(ENAMETOOLONG), kPathNotFound);
}

}  // namespace
