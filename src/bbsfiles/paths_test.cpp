#include "bbsfiles/paths.h"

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
  }
}

TEST(PathsTest, DosDeviceNames) {
  struct Case {
    const char* Name;
    bool OnDos;      // a device without the console names
    bool OnWindows;  // with them
  };
  const Case cases[] = {
      {"CON", true, true},        // the console
      {"con", true, true},        // any case
      {"Nul.ANS", true, true},    // the part before the first dot
      {"PRN.A.B", true, true},    // the first dot, not the last
      {"aux..", true, true},      // trailing dots
      {"LPT1  ", true, true},     // trailing blanks
      {"COM9", true, true},       // COM1 to COM9
      {"CLOCK$", true, true},     // DOS's clock, refused on every host
      {"CONIN$", false, true},    // Windows' console input
      {"conout$.txt", false, true},
      {"COM0", false, false},     // no such port
      {"LPT10", false, false},    // one digit only
      {"CONSOLE", false, false},  // a longer name
      {"CO", false, false},       // a shorter one
      {" CON", false, false},     // a leading blank counts
      {".CON", false, false},     // nothing before the dot
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsDosDeviceName(c.Name, false), c.OnDos);
    EXPECT_EQ(IsDosDeviceName(c.Name, true), c.OnWindows);
  }
}

}  // namespace
