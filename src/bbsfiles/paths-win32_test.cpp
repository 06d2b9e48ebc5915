// The path rules on Windows, where a device name in any part of a path
// opens the device and a colon after the drive letter names a stream.
#include "bbsfiles/paths.h"

#include "support/stored_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathsWindows, DeviceNamesAndStreamsEndTheRun) {
  const struct {
    const char* Field;
    std::string Value;
  } cases[] = {
      {"AreaFileName", "COM1"},                     // would open the serial port as COM1.FA
      {"AreaFileName", "nul"},
      {"AreaFileName", "..\\CON"},                  // a device behind a separator in the base name
      {"AreaDirPath", "C:\\BBS\\AUX\\"},            // a device as a directory
      {"AreaDirPath", "C:\\BBS\\lpt3.dir \\"},      // with an ending and a trailing blank
      {"DataPath", "C:\\BBS\\CLOCK$\\"},
      {"TextPath", "C:\\BBS\\CONOUT$\\"},           // a console device, Windows' own
      {"TextPath", "C:\\BBS\\PRN\\"},
      {"AreaDirPath", "C:\\BBS\\FILES:hidden\\"},   // a stream of the directory
      {"AreaFileName", "X:$DATA"},                  // a stream named by the base name
      {"DataPath", "C:\\BBS\\DATA\\:x\\"},
      {"AreaDirPath", "\\\\.\\COM1\\"},             // a device by its name in the device namespace
      {"AreaDirPath", "\\\\.\\pipe\\board\\"},      // a named pipe
      {"DataPath", "\\\\?\\UNC\\host\\share\\"},    // a share through the raw path prefix
      {"TextPath", "\\\\host\\share\\"},            // a share
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Value);
    ExpectFieldRefused(c.Field, c.Value);
  }
}

TEST(PathsWindows, NamesThatOnlyLookLikeDevicesAreKept) {
  for (const char* name : {"CONSOLE", "COM10", "LPT", "NULLS", "CONIN"}) {
    SCOPED_TRACE(name);
    const FileAreaRecord area{"Area", name, std::string("C:\\BBS\\") + name + "\\"};
    EXPECT_EQ(FileListPath(area), area.AreaDirPath + name + ".FA");
    std::string ahead;
    EXPECT_TRUE(AreaPathsMayBeOpened(area, ahead));
  }
}

}  // namespace
