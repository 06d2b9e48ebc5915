// The manual pages as the build makes them: each one formats without a
// warning, and the pages of kavro and velsor, made from one source, each say
// their own program's behaviour.
#include "support/manual_pages.h"
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kBuiltPages = std::string(KAVRO_BUILD_DIR) + "/man/";

TEST(ManualPages, EveryPageFormatsWithoutAWarning) {
  const std::string groff = "/usr/bin/groff";
  if (access(groff.c_str(), X_OK) != 0) SKIP_FOR_MISSING_TOOL("groff", "groff-base");
  for (const std::string& page : ManualPages()) {
    SCOPED_TRACE(page);
    ASSERT_FALSE(ReadWholeFile(page).empty());
    // -ww: every warning; -z: check only, no output.
    const ProcessResult result = RunProcess(ProcessRun(groff, {"-ww", "-z", "-man", "-Tutf8", page}));
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
  }
}

// As man shows a page on a UTF-8 terminal and as the Windows ZIP holds it
// (plain ASCII): where a page set a path's parts in turns of two fonts, the
// plain text lost the fonts and ran the words together (DataPathFAREAS.DAT),
// and groff broke file names across lines at a hyphen of its own.
TEST(ManualPages, RenderedPagesKeepWordsApartAndWordsWhole) {
  const std::string groff = "/usr/bin/groff";
  if (access(groff.c_str(), X_OK) != 0) SKIP_FOR_MISSING_TOOL("groff", "groff-base");
  const std::regex runTogether(R"([a-z][A-Z]{2,})");  // a word's end, then a capitalised name
  for (const std::string& page : ManualPages()) {
    for (const char* device : {"-Tutf8", "-Tascii"}) {
      SCOPED_TRACE(page + " " + device);
      const ProcessResult result = RunProcess(ProcessRun(groff, {"-t", "-man", device, "-P-cbou", page}));
      ASSERT_EQ(result.Status, 0) << result.Err;
      ASSERT_GT(result.Out.size(), 1000u);
      for (const std::string& line : SplitLines(result.Out)) {
        std::string words = line;
        for (size_t at; (at = words.find("\\xNN")) != std::string::npos;) words.erase(at, 4);  // the notation of a byte
        EXPECT_FALSE(std::regex_search(words, runTogether)) << line;
        // On a UTF-8 terminal groff's own hyphen is U+2010, apart from the
        // minus sign of a name such as .kavro\- (an ASCII one).
        const bool hyphenated = line.size() >= 3 && line.compare(line.size() - 3, 3, "\u2010") == 0;
        EXPECT_FALSE(hyphenated) << "a word broken across lines: " << line;
      }
    }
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
