#include "bbsfiles/paths.h"

#include "platform/fatal.h"
#include "support/stored_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathsTest, PlainConcatenation) {
  struct Case {
    const char* DataPath;
    const char* AreaDirPath;
    const char* AreaFileName;
    const char* AreaTable;
    const char* FileList;
    const char* Descriptions;
  };
  const Case cases[] = {
      // the usual form
      {"C:\\BBS\\DATA\\", "D:\\FILES\\", "UTILS", "C:\\BBS\\DATA\\FAREAS.DAT", "D:\\FILES\\UTILS.FA",
       "D:\\FILES\\UTILS.FAD"},
      // no separator is inserted, nothing is re-cased or trimmed
      {"C:\\BBS\\DATA", "d:\\files", "utils ", "C:\\BBS\\DATAFAREAS.DAT", "d:\\filesutils .FA",
       "d:\\filesutils .FAD"},
      // empty fields: the bare fixed names
      {"", "", "", "FAREAS.DAT", ".FA", ".FAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.AreaTable);
    ConfigRecord config{c.DataPath, ""};
    FileAreaRecord area{"", c.AreaFileName, c.AreaDirPath};
    EXPECT_EQ(AreaTablePath(config), c.AreaTable);
    EXPECT_EQ(FileListPath(area), c.FileList);
    std::string reused = "a longer path left from the area before";
    FileListPath(area, reused);
    EXPECT_EQ(reused, c.FileList);
    EXPECT_EQ(DescriptionFilePath(area), c.Descriptions);
    std::string ahead;
    EXPECT_TRUE(AreaPathsMayBeOpened(area, ahead));
    EXPECT_EQ(ahead, c.FileList);
  }
}

// A NUL would cut the path short, and so drop the fixed name after it:
// the run would read or write a file the board chose whole.
TEST(PathsTest, ANulInAnyFieldEndsTheRunNamingTheField) {
  const struct {
    const char* Field;
    std::string Value;
  } cases[] = {
      {"DataPath", std::string("/etc/shadow\0", 12)},            // at the end, before the fixed name
      {"TextPath", std::string("C:\\BBS\\TEXT\\X.ANS\0\\", 19)},
      {"AreaDirPath", std::string("/root/secret.db\0\\", 17)},
      {"AreaFileName", std::string("SECRET\0", 7)},              // in the base name
      {"AreaFileName", std::string("\0", 1)},                    // the whole base name
      {"AreaDirPath", std::string("C:\\BBS\0\\FILES\\", 14)},     // in the middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + ::testing::PrintToString(c.Value));
    ExpectFieldRefused(c.Field, c.Value);
  }
  // The line shows the byte, as every control byte of the board is shown.
  ClearPendingFailure();
  RunEndStatus([] { AreaTablePath(ConfigRecord{std::string("/etc/shadow\0", 12), ""}); });
  EXPECT_EQ(PlainErrorLine("kavro", PendingFailure()),
            "kavro: cannot open \"/etc/shadow\\x00FAREAS.DAT\": DataPath in CONFIG.TG holds a NUL byte, "
            "which would cut the path short");
  ClearPendingFailure();
}

// A path that starts as a network share or a device does is never opened,
// on any host: on Windows it would reach out to another host (handing it
// the user's credentials) or open the device.
TEST(PathsTest, NetworkAndDevicePathsEndTheRunOnEveryHost) {
  const struct {
    const char* Field;
    std::string Value;
  } cases[] = {
      {"AreaDirPath", "\\\\host\\share\\"},         // a share
      {"AreaDirPath", "//host/share/"},             // the same with the other separator
      {"DataPath", "\\/host/share/"},               // mixed
      {"TextPath", "/\\host\\share\\"},
      {"AreaDirPath", "\\\\?\\C:\\BBS\\FILES\\"},   // the raw path prefix
      {"DataPath", "\\\\.\\pipe\\board\\"},         // a named pipe
      {"AreaDirPath", "\\\\.\\"},                   // the devices themselves
      {"TextPath", "\\??\\UNC\\host\\share\\"},     // the system's own namespace
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Value);
    ExpectFieldRefused(c.Field, c.Value);
  }
  // A directory and a base name that start the path together are named
  // together; a base name may start it alone.
  const struct {
    FileAreaRecord Area;
    const char* Fields;
  } starts[] = {
      {{"Area", "\\host\\x", "\\"}, "AreaDirPath with AreaFileName"},
      {{"Area", "\\\\host\\x", ""}, "AreaFileName"},
  };
  for (const auto& c : starts) {
    SCOPED_TRACE(c.Fields);
    ClearPendingFailure();
    EXPECT_EQ(RunEndStatus([&] { FileListPath(c.Area); }), kPathNotFound);
    EXPECT_EQ(PendingFailure().Reason.rfind(std::string(c.Fields) + " in FAREAS.DAT begins with \"\\\\\"", 0), 0u)
        << PendingFailure().Reason;
    std::string ahead;
    EXPECT_FALSE(AreaPathsMayBeOpened(c.Area, ahead));
  }
  ClearPendingFailure();
}

}  // namespace
