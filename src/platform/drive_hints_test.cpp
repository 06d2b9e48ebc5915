#include "platform/drive_hints.h"

#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DriveHints, ADriveVariableThatMissesTheBoardIsNamedWithWhatToSet) {
  const std::string unset =
      "KAVRO_DRIVE_C is not set, so C: is this machine's own drive C:; where the board's C: is another directory, "
      "set KAVRO_DRIVE_C to it";
  const auto tooDeep = [](const std::string& value, const std::string& part, const std::string& above) {
    return "KAVRO_DRIVE_C=" + value + " is one level too deep: it ends in " + part +
           ", the stored path's first directory; set KAVRO_DRIVE_C=" + above + ", the directory that stands for C: itself";
  };
  const DriveHost windows{true, "Z:\\srv\\bbs\\BBS"};
  const DriveHost inBbs{false, "/srv/bbs/BBS"};  // Linux, in the board's BBS directory
  const std::string holdsNo = " holds no BBS, the stored path's first directory: set KAVRO_DRIVE_C to the directory "
                              "that stands for C:, the one that holds BBS";
  const struct {
    const char* Stored;
    int Code;
    std::string Reason;
    const char* Variable;
    std::string Advice;
    DriveHost Host = {};  // Linux, its current directory unknown
  } cases[] = {
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "", unset},           // Windows: the drive as it stands
      {"c:\\BBS\\DATA\\FAREAS.DAT", kFileNotFound, "", "", unset},           // either case, either code
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, UnmappedDriveReason('C'), "", ""},  // said already
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "no such directory", "/srv/bbs/BBS",
       tooDeep("/srv/bbs/BBS", "BBS", "/srv/bbs")},
      {"C:/bbs/DATA/FAREAS.DAT", kPathNotFound, "", "/srv/bbs/BBS//",        // case and separators aside
       tooDeep("/srv/bbs/BBS//", "BBS", "/srv/bbs")},
      {"C:\\BBS\\TEXT\\TOPDL.ANS", kPathNotFound, "", "D:\\BBS", tooDeep("D:\\BBS", "BBS", "D:\\"), windows},
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "/BBS", tooDeep("/BBS", "BBS", "/")},
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "BBS", tooDeep("BBS", "BBS", ".")},  // relative
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "/srv/bbs", ""},      // mapped rightly: C:\BBS is there
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "/srv/BBSX", "KAVRO_DRIVE_C=/srv/BBSX" + holdsNo},  // no board
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "KAVRO_DRIVE_C=/srv/x: no such directory", "/srv/x", ""},  // said
      // the current directory, the board's BBS directory: one level too deep
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "BBS: no such directory", ".",
       "KAVRO_DRIVE_C=. is one level too deep: it is the current directory, /srv/bbs/BBS, which ends in BBS, the stored "
       "path's first directory; set KAVRO_DRIVE_C=.., the directory that stands for C: itself",
       inBbs},
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", ".",
       "KAVRO_DRIVE_C=. is one level too deep: it is the current directory, Z:\\srv\\bbs\\BBS, which ends in BBS, the "
       "stored path's first directory; set KAVRO_DRIVE_C=.., the directory that stands for C: itself",
       windows},
      // the current directory elsewhere: no board there
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", ".", "KAVRO_DRIVE_C=." + holdsNo, {false, "/home/sysop"}},
      // a blank at the end, as cmd's set NAME=VALUE && keeps it
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "C:\\sample ",
       "\"KAVRO_DRIVE_C=C:\\sample \" ends in a blank, which is part of the directory's name: set KAVRO_DRIVE_C "
       "without it (in cmd, in quotes: set \"KAVRO_DRIVE_C=C:\\sample\" && ...)",
       windows},
      {"C:\\BBS\\DATA\\FAREAS.DAT", kFileNotFound, "KAVRO_DRIVE_C=/srv/bbs : no such directory", "/srv/bbs ",
       "\"KAVRO_DRIVE_C=/srv/bbs \" ends in a blank, which is part of the directory's name: set KAVRO_DRIVE_C without it"},
      // a Windows path where the host has no drive letters, with the board's name at its end
      {"C:\\BBS\\DATA\\FAREAS.DAT", kPathNotFound, "KAVRO_DRIVE_C=C:\\BBS: no such directory", "C:\\BBS",
       "KAVRO_DRIVE_C=C:\\BBS is a Windows path: set KAVRO_DRIVE_C to the Linux directory that stands for C:, as in "
       "KAVRO_DRIVE_C=/srv/bbs"},
      {"C:\\BBS", kFileNotFound, "", "/srv/bbs/BBS", ""},                    // no directory in the path
      {"C:\\BBS\\DATA\\FAREAS.DAT", kAccessDenied, "", "/srv/bbs/BBS", ""},  // not a missing name
      {"C:\\BBS\\DATA\\FAREAS.DAT", kAccessDenied, "", "", ""},
      {"BBS\\DATA\\FAREAS.DAT", kPathNotFound, "", "", ""},                  // no drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Stored) + " with " + c.Variable);
    // The board of these cases: C:\BBS is there where C: is /srv/bbs.
    const auto there = [&](const std::string& directory) {
      return std::string(c.Variable) == "/srv/bbs" && directory == "C:\\BBS\\";
    };
    EXPECT_EQ(DriveAdvice(c.Stored, c.Code, c.Reason, c.Variable, there, c.Host), c.Advice);
  }
  EXPECT_EQ(UnmappedDriveReason('q'), "drive Q: is not mapped (set KAVRO_DRIVE_Q to the directory that stands for Q:)");
}

}  // namespace
