#include "platform/short_temporary_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortTemporaryPath, TheNameUpToItsDotAtMostEightCharactersWithDollars) {
  const struct {
    std::string Path;
    std::string Temporary;
  } cases[] = {
      {"C:\\BBS\\TOPDL.ANS", "C:\\BBS\\TOPDL.$$$"},
      {"TOPDL.ANS", "TOPDL.$$$"},                              // no directory
      {"C:TOPDL", "C:TOPDL.$$$"},                              // no dot: the whole name
      {"C:\\BBS\\DOWNLOADS.ANS", "C:\\BBS\\DOWNLOAD.$$$"},     // cut to 8
      {"C:\\BBS.DIR\\TOP", "C:\\BBS.DIR\\TOP.$$$"},            // a dot of the directory is not the name's
      {"D:/bbs/top.ten.ans", "D:/bbs/top.$$$"},                // the first dot of the name
      {"C:\\BBS\\.ANS", "C:\\BBS\\.$$$"},                      // an empty stem
  };
  for (const auto& c : cases) EXPECT_EQ(ShortTemporaryPathFor(c.Path), c.Temporary) << c.Path;
}

}  // namespace
