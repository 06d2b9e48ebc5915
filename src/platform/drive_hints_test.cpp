#include "platform/drive_hints.h"

#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DriveHints, ADriveVariableMissingOrOneLevelTooDeepIsNamedWithWhatToSet) {
  // Serves the "c:" row as well, because the advice prints the drive letter in upper case however
  // the path spells it.
  const std::string unset =
      "KAVRO_DRIVE_C is not set, so C: is this machine's own drive C:; where the board's C: is another directory, "
      "set KAVRO_DRIVE_C to it";
  // The value is passed as the variable holds it, trailing separators included, while part and
  // above are expected without them.
  const auto tooDeep = [](const std::string& value, const std::string& part, const std::string& above) {
    return "KAVRO_DRIVE_C=" + value + " is one level too deep: it ends in " + part +
           ", the stored path's first directory; set KAVRO_DRIVE_C=" + above + ", the directory that stands for C: itself";
  };
  const struct {
    const char* Stored;
    int Code;
    // A std::string, since one row fills it from UnmappedDriveReason, whose temporary result a
    // view would outlive.
    std::string Reason;
    const char* Variable;
    std::string Advice;
  } cases[] = {
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "", unset},           // Windows: the drive as it stands
      {"c:\\BBS\\DATA\\FAREAS.DAT", kFileNotFound, "", "", unset},           // either case, either code
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, UnmappedDriveReason('C'), "", ""},  // said already
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "no such directory", "/srv/bbs/BBS",
       tooDeep("/srv/bbs/BBS", "BBS", "/srv/bbs")},
      {"C:/bbs/DATA/FAREAS.DAT", kPathNotFound, "", "/srv/bbs/BBS//",        // case and separators aside
       tooDeep("/srv/bbs/BBS//", "BBS", "/srv/bbs")},
      {"C:\\BBS\\TEXT\\TOPDL.ANS", kPathNotFound, "", "D:\\BBS", tooDeep("D:\\BBS", "BBS", "D:\\")},
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "/BBS", tooDeep("/BBS", "BBS", "/")},
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "BBS", tooDeep("BBS", "BBS", ".")},  // relative
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "/srv/bbs", ""},      // mapped rightly: C:\BBS is there
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "/srv/BBSX", ""},     // another name
      {"C:\\BBS", kFileNotFound, "", "/srv/bbs/BBS", ""},                    // no directory in the path
      {"C:\\BBS\\DATA\\FAREAS.DAT", kAccessDenied, "", "/srv/bbs/BBS", ""},  // not a missing name
      {"C:\\BBS\\DATA\\FAREAS.DAT", kAccessDenied, "", "", ""},
      {"BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "", ""},                  // no drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Stored) + " with " + c.Variable);
    // The board of these cases: C:\BBS is there where C: is /srv/bbs.
    const auto there = [&](const std::string& directory) {
      // The spelling must match exactly, so this also pins the form in which DriveAdvice asks. The
      // "/srv/bbs" row depends on it: "bbs" equals "BBS" when case is ignored, and only this
      // answer keeps the advice empty.
      return std::string(c.Variable) == "/srv/bbs" && directory == "C:\\BBS\\";
    };
    // All rows run even when one differs; the trace above tells which path and variable failed.
    EXPECT_EQ(DriveAdvice(c.Stored, c.Code, c.Reason, c.Variable, there), c.Advice);
  }
  // The lower-case letter shows that the drive and the variable's name are both raised to upper
  // case.
  EXPECT_EQ(UnmappedDriveReason('q'), "drive Q: is not mapped (set KAVRO_DRIVE_Q to the directory that stands for Q:)");
}

}  // namespace
