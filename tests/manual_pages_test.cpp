// The manual pages as the build makes them: each one formats without a
// warning, and the pages of kavro and velsor, made from one source, each say
// their own program's behaviour.
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string kBuiltPages = std::string(KAVRO_BUILD_DIR) + "/man/";
const std::string kSourcePages = std::string(KAVRO_SOURCE_DIR) + "/man/";

TEST(ManualPages, EveryPageFormatsWithoutAWarning) {
  const std::string groff = "/usr/bin/groff";
  if (access(groff.c_str(), X_OK) != 0) SKIP_FOR_MISSING_TOOL("groff", "groff-base");
  for (const std::string& page : {kBuiltPages + "kavro.1", kBuiltPages + "velsor.1", kSourcePages + "kavro-view.1",
                                  kSourcePages + "kavro-mkboard.1"}) {
    SCOPED_TRACE(page);
    ASSERT_FALSE(ReadWholeFile(page).empty());
    // -ww: every warning; -z: check only, no output.
    const ProcessResult result = RunProcess(ProcessRun(groff, {"-ww", "-z", "-man", "-Tutf8", page}));
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
  }
}

TEST(ManualPages, KavroAndVelsorPagesSayTheirOwnBehaviour) {
  struct Case {
    std::string Page;
    std::vector<std::string> Says;
    std::vector<std::string> DoesNotSay;  // the other program's behaviour
  };
  const Case kCases[] = {
      {"kavro.1",
       {".TH KAVRO 1", "(DOS behaviour)", ".B Runtime error 002 at 0001:0010.", "the run with status 255.",
        "KAVRO_DRIVE_C=/srv/bbs kavro TOPDL", ".BR velsor (1),"},
       {"OS/2 behaviour", "thread 1", "SIGINT", "millisecond", "velsor TOPDL"}},
      {"velsor.1",
       {".TH VELSOR 1", "(OS/2 behaviour)", ".B Runtime error 2 at 00010010 in thread 1.", "system ends a program on",
        "KAVRO_DRIVE_C=/srv/bbs velsor TOPDL", ".BR kavro (1),"},
       {"DOS behaviour", "255", "0001:0010", "time of day", "kavro TOPDL"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Page);
    const std::string page = ReadWholeFile(kBuiltPages + c.Page);
    for (const std::string& text : c.Says) EXPECT_NE(page.find(text), std::string::npos) << text;
    for (const std::string& text : c.DoesNotSay) EXPECT_EQ(page.find(text), std::string::npos) << text;
    EXPECT_EQ(page.find('@'), std::string::npos) << "a mark of the source is left";
  }
}

}  // namespace
