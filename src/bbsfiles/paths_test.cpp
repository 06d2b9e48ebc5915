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

}  // namespace
