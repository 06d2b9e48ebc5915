// Both programs as processes: the screens, and a run whose first phase fails.
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The top edge of the box is a corner, 76 bars and a corner, 78 columns in all. The bar is no
// single char in UTF-8, so the lambda appends it as a string instead of using the fill
// constructor.
const std::string kBannerTop = "\u2554" + [] {
  std::string s;
  for (int i = 0; i < 76; ++i) s += "\u2550";
  return s;
}() + "\u2557\n";

// Gives the first count lines with their newlines, or the whole text when it has fewer: "a\nb\nc"
// with 2 finds newlines at 1 and 3 and gives "a\nb\n". The search starts at index 1, so the text
// must not begin with a newline.
std::string FirstLines(const std::string& text, int count) {
  size_t at = 0;
  // Stopping at npos matters: npos + 1 wraps to 0 and the search would start over.
  for (int i = 0; i < count && at != std::string::npos; ++i) at = text.find('\n', at + 1);
  return text.substr(0, at == std::string::npos ? text.size() : at + 1);
}

TEST(Programs, HelpScreenForNoNameAndTheHelpSwitches) {
  for (const char* program : {"kavro", "velsor"}) {
    // No argument at all and one empty argument are separate cases.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{}, {""}, {"/?"}, {"-?"}}) {
      TemporaryDirectory dir;
      const ProcessResult result = RunProcess({program, arguments, dir.Path});
      EXPECT_EQ(result.Status, 0) << program;
      // Searching backwards from position 0 can match only there, so this tests the prefix.
      EXPECT_EQ(result.Out.rfind(kBannerTop, 0), 0u) << program;
      EXPECT_NE(result.Out.find("\n Proper Syntax is as follows: KAVRO.EXE <root filename> [/A]\n"),
                std::string::npos);
      const std::string last = "              /? - This Help Screen. ;)\n";
      EXPECT_EQ(result.Out.substr(result.Out.size() - last.size()), last);
      EXPECT_EQ(result.Out.find('\x1b'), std::string::npos);  // no escape sequence off a terminal
      EXPECT_EQ(result.Err, "");
    }
  }
}

TEST(Programs, VersionScreenAndItsOneDifference) {
  const ProcessResult kavro = RunProcess({"kavro", {"/V", "ignored"}});
  const ProcessResult velsor = RunProcess({"velsor", {"/v"}});
  EXPECT_EQ(kavro.Status, 0);
  EXPECT_EQ(velsor.Status, 0);
  EXPECT_EQ(FirstLines(kavro.Out, 2),
            "Kavro Top Download Listings v1.01  by Midnight Byte\n"
            "Copyright (c) 1998 Night Owl Software - Freeware.\n");
  EXPECT_EQ(velsor.Out, "\n" + kavro.Out);  // one row lower, otherwise the same
  EXPECT_NE(kavro.Out.find("\nCompiled Under: "), std::string::npos);
  EXPECT_NE(kavro.Out.find("\nCompilation Date: Thu 1 Oct 1998  9:30a\n"), std::string::npos);
}

TEST(Programs, MissingConfigEndsAfterTheBannerWithStatusTwo) {
  TemporaryDirectory dir;
  const ProcessResult kavro = RunProcess({"kavro", {"TOPDL"}, dir.Path});
  EXPECT_EQ(kavro.Status, 2);
  // Fatal, because FirstLines below counts rows rightly only if the output opens with the banner,
  // not a newline.
  ASSERT_EQ(kavro.Out.rfind(kBannerTop, 0), 0u);
  // The transcript (three banner rows) comes first, then the error line.
  EXPECT_EQ(kavro.Out.substr(FirstLines(kavro.Out, 3).size()), "Runtime error 002 at 0001:0010.\n");
  EXPECT_EQ(kavro.Out.find("Elapsed"), std::string::npos);
  // The message says where the program was started and where it belongs.
  const std::string here = ProgramSidePath(std::filesystem::canonical(dir.Path).string());
  EXPECT_EQ(kavro.Err, "kavro: cannot open \"CONFIG.TG\": not in the current directory " + here +
                           "; start kavro in the board's main directory, where CONFIG.TG is\n");

  const ProcessResult velsor = RunProcess({"velsor", {"TOPDL"}, dir.Path});
  EXPECT_EQ(velsor.Status, 2);
  // Here standard output ends with the banner; the runtime error line, which kavro prints there,
  // goes to standard error.
  EXPECT_EQ(velsor.Out, FirstLines(kavro.Out, 3));
  EXPECT_EQ(velsor.Err,
            "Runtime error 2 at 00010010 in thread 1.\n"
            "velsor: cannot open \"CONFIG.TG\": not in the current directory " + here +
                "; start velsor in the board's main directory, where CONFIG.TG is\n");
}

}  // namespace
