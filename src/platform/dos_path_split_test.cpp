#include "platform/dos_path_split.h"

#include "support/fake_listings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DosPathSplit, TheBaseAndTheRestOfAStoredPath) {
  FakeListings host;
  host.MapDrive('C', "/board");
  host.MapDrive('Z', "here");
  DriveTable drives(host);
  struct Case {
    const char* Stored;
    bool Mapped;
    const char* Base;
    const char* Rest;
    char Drive;
  };
  const Case cases[] = {
      {"C:\\BBS\\F.DAT", true, "/board", "BBS\\F.DAT", 'C'},  // a drive and its root
      {"c:bbs/F.DAT", true, "/board", "bbs/F.DAT", 'C'},      // either case, no separator after it
      {"Z:\\\\X", true, "here", "X", 'Z'},                    // a relative directory; separators run together
      {"D:\\X", false, "", "", 'D'},                          // a drive not mapped
      {"\\BBS\\X", true, "/", "BBS\\X", 0},                   // the root
      {"BBS\\X", true, ".", "BBS\\X", 0},                     // the current directory
      {"1:\\X", true, ".", "1:\\X", 0},                       // no letter before the colon: no drive
      {"@:\\X", true, ".", "@:\\X", 0},
      {"[:\\X", true, ".", "[:\\X", 0},
      {"", true, ".", "", 0},
  };
  for (const Case& c : cases) {
    PathStart start;
    EXPECT_EQ(SplitDosPath(c.Stored, drives, start), c.Mapped) << c.Stored;
    if (!c.Mapped) continue;
    EXPECT_EQ(start.Base, c.Base) << c.Stored;
    EXPECT_EQ(start.Rest, c.Rest) << c.Stored;
    EXPECT_EQ(start.Drive, c.Drive) << c.Stored;
  }
  EXPECT_EQ(drives.Directory('1'), "");  // never a drive, whatever the host says
}

TEST(DosPathSplit, PartsAndJoinedHostPaths) {
  std::vector<std::string> parts;
  ForEachPart("\\A\\\\B/C\\", [&](std::string_view part) {
    parts.emplace_back(part);
    return parts.size() < 3;
  });
  EXPECT_EQ(parts, (std::vector<std::string>{"A", "B", "C"}));  // empty parts skipped
  parts.clear();
  ForEachPart("A\\B\\C", [&](std::string_view part) {
    parts.emplace_back(part);
    return false;  // stops at the first
  });
  EXPECT_EQ(parts, (std::vector<std::string>{"A"}));
  EXPECT_EQ(JoinHostPath(".", "A"), "A");
  EXPECT_EQ(JoinHostPath("/", "A"), "/A");
  EXPECT_EQ(JoinHostPath("d", "A"), "d/A");
}

}  // namespace
