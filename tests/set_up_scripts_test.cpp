// The set-up scripts and the configure as a new user meets them: cmake
// follows libansilove's presence on every configure unless KAVRO_PNG is
// given, scripts/test ends with one summary of every build's tests
// (scripts/test-summary), and scripts/sample runs again and again on its
// own sample board and ends with the commands to try next.
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSource = KAVRO_SOURCE_DIR;
const std::string kBuild = KAVRO_BUILD_DIR;
const std::string kCmake = KAVRO_CMAKE_COMMAND;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A cache entry of this build, empty when it is not there or not found.
std::string CachedValue(const std::string& name) {
  for (const std::string& line : SplitLines(ReadWholeFile(kBuild + "/CMakeCache.txt")))
    if (line.starts_with(name + ":")) {
      const std::string value = line.substr(line.find('=') + 1);
      return value.ends_with("-NOTFOUND") ? "" : value;
    }
  return {};
}

/// One configure of a sequence: whether libansilove is there, the options
/// given, and what the configure must say.
struct ConfigureStep {
  bool LibraryThere;
  std::vector<std::string> Options;
  bool Succeeds;
  std::string Says;  // a line of the configure's output
};

struct ConfigureCase {
  const char* Name;
  std::vector<ConfigureStep> Steps;  // in one build directory, in turn
};

const ConfigureCase kConfigureCases[] = {
    // The first configure before the library is installed, then after.
    {"installed after the first configure",
     {{false, {}, true, "kavro-view: PNG pictures off (libansilove not found"},
      {true, {}, true, "kavro-view: PNG pictures on (libansilove found)"}}},
    // Removed after a configure that found it.
    {"removed after a configure",
     {{true, {}, true, "kavro-view: PNG pictures on (libansilove found)"},
      {false, {}, true, "kavro-view: PNG pictures off (libansilove not found"}}},
    // The user's OFF holds while the library is there.
    {"OFF given",
     {{true, {"-DKAVRO_PNG=OFF"}, true, "kavro-view: PNG pictures off (KAVRO_PNG=OFF"},
      {true, {}, true, "kavro-view: PNG pictures off (KAVRO_PNG=OFF"}}},
    // AUTO goes back to following the library.
    {"AUTO after OFF",
     {{true, {"-DKAVRO_PNG=OFF"}, true, "kavro-view: PNG pictures off (KAVRO_PNG=OFF"},
      {true, {"-DKAVRO_PNG=AUTO"}, true, "kavro-view: PNG pictures on (libansilove found)"}}},
    // ON insists on the library.
    {"ON without the library", {{false, {"-DKAVRO_PNG=ON"}, false, "KAVRO_PNG needs libansilove"}}},
};

// Each case configures the sources in a directory of its own, the tests
// left out, with the machine's own libansilove hidden and a stand-in
// (a header and a library file, enough for a configure) put in a prefix of
// its own or taken away.
TEST(SetUpScripts, TheConfigureFollowsLibansiloveUnlessKavroPngIsGiven) {
  std::string hidden;
  for (const std::string& found : {CachedValue("ANSILOVE_INCLUDE_DIR"), CachedValue("ANSILOVE_LIBRARY")})
    if (!found.empty()) hidden += (hidden.empty() ? "" : ";") + (found.ends_with(".so") || found.ends_with(".a")
                                                                      ? fs::path(found).parent_path().string()
                                                                      : found);
  const std::string json = CachedValue("NLOHMANN_JSON_INCLUDE_DIR");
  ASSERT_NE(json, "") << "this build found no nlohmann/json";
  for (const ConfigureCase& row : kConfigureCases) {
    SCOPED_TRACE(row.Name);
    TemporaryDirectory directory;
    const std::string prefix = directory.Path + "/ansilove", build = directory.Path + "/build";
    for (const ConfigureStep& step : row.Steps) {
      fs::remove_all(prefix);
      if (step.LibraryThere) {
        fs::create_directories(prefix + "/include");
        fs::create_directories(prefix + "/lib");
        WriteWholeFile(prefix + "/include/ansilove.h", "");
        WriteWholeFile(prefix + "/lib/libansilove.so", "");
      }
      std::vector<std::string> arguments = {"-S", kSource, "-B", build, "-G", "Ninja", "-DKAVRO_TESTS=OFF",
                                            "-DCMAKE_IGNORE_PATH=" + hidden, "-DCMAKE_PREFIX_PATH=" + prefix,
                                            "-DNLOHMANN_JSON_INCLUDE_DIR=" + json};
      arguments.insert(arguments.end(), step.Options.begin(), step.Options.end());
      const ProcessResult configured = RunProcess(ProcessRun(kCmake, arguments));
      EXPECT_EQ(configured.Status == 0, step.Succeeds) << configured.Out << configured.Err;
      EXPECT_TRUE(Contains(configured.Out + configured.Err, step.Says)) << configured.Out << configured.Err;
    }
  }
}

/// ctest's JUnit results of one build, as scripts/test-summary reads them.
struct SummaryBuild {
  const char* Name;
  std::optional<std::string> Results;  // none: the build left no results
};

struct SummaryCase {
  const char* Name;
  std::vector<SummaryBuild> Builds;
  int Status;
  std::vector<std::string> Lines;  // the summary, line by line
};

// A test case of ctest's JUnit file: passed ("run"), failed ("fail") or
// skipped ("notrun", with GoogleTest's output naming the reason).
std::string Case(const std::string& name, const std::string& status, const std::string& reason = "") {
  std::string output = "[ RUN      ] " + name + "\n";
  if (!reason.empty()) output += "tests/x_test.cpp:12: Skipped\n" + reason + "\n[  SKIPPED ] " + name + " (0 ms)\n";
  return "<testcase name=\"" + name + "\" status=\"" + status + "\">" +
         (status == "notrun" ? "<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/>" : "") + "<system-out>" +
         output + "</system-out></testcase>\n";
}

std::string Suite(const std::string& cases) { return "<?xml version=\"1.0\"?>\n<testsuite>\n" + cases + "</testsuite>\n"; }

const std::string kWine = "needs a pseudo-terminal, which the Windows programs under Wine do not draw on as a console";
const std::string kChromium = "missing tool: chromium (Debian package chromium)";
// A tool missing for a test that is no GoogleTest one (exit code 77).
const std::string kQemuCase =
    "<testcase name=\"missing-qemu\" status=\"notrun\"><skipped message=\"SKIP_RETURN_CODE=77\"/>"
    "<system-out>missing tool: qemu (Debian package qemu-user-static)\n</system-out></testcase>\n";
const std::string kPassing = Suite(Case("A.One", "run") + Case("A.Two", "run") + Case("B.Three", "notrun", kWine) +
                                   Case("B.Four", "notrun", kWine) + Case("C.Five", "notrun", kChromium));

const SummaryCase kSummaryCases[] = {
    // A build whose tests did not run fails the summary.
    {"a build without results",
     {{"build", kPassing}, {"build-arm64", std::nullopt}},
     1,
     {"Tests, by build:", "  build: 2 passed, 0 failed, 3 skipped",
      "       2  skipped: not for the Windows programs under Wine",
      "       1  skipped: missing tool: chromium (Debian package chromium)",
      "  build-arm64: no test results (no RESULTS): its tests did not run",
      "FAILED in build-arm64: each failed test's output is above, in its build's run."}},
    // Every test that ran passed; the skips by kind, the most first.
    {"one build, passed",
     {{"build", kPassing}},
     0,
     {"Tests, by build:", "  build: 2 passed, 0 failed, 3 skipped",
      "       2  skipped: not for the Windows programs under Wine",
      "       1  skipped: missing tool: chromium (Debian package chromium)",
      "Every test that ran passed; each skipped one was left out for the reason counted beside it."}},
    // A failed test is named under its build; a tool test's reason is its
    // output's line.
    {"a failure",
     {{"build", Suite(Case("A.One", "run"))}, {"build-s390x", Suite(Case("R.Reads", "fail") + kQemuCase)}},
     1,
     {"Tests, by build:", "  build: 1 passed, 0 failed, 0 skipped", "  build-s390x: 0 passed, 1 failed, 1 skipped",
      "       1  skipped: missing tool: qemu (Debian package qemu-user-static)", "          FAILED: R.Reads",
      "FAILED in build-s390x: each failed test's output is above, in its build's run."}},
    // A reason given under a SCOPED_TRACE is counted without the trace's
    // lines, which say where the test stood.
    {"a traced skip",
     {{"build-windows", Suite(Case("L.Links", "notrun",
                                   "this host makes no symbolic links here\nGoogle Test trace:\n"
                                   "src/platform/confined_files_test.cpp:51: CONFIG.TG"))}},
     0,
     {"Tests, by build:", "  build-windows: 0 passed, 0 failed, 1 skipped",
      "       1  skipped: this host makes no symbolic links here",
      "Every test that ran passed; each skipped one was left out for the reason counted beside it."}},
};

TEST(SetUpScripts, TheTestScriptEndsWithOneSummaryOfEveryBuild) {
  for (const SummaryCase& row : kSummaryCases) {
    SCOPED_TRACE(row.Name);
    TemporaryDirectory directory;
    std::vector<std::string> arguments;
    for (const SummaryBuild& build : row.Builds) {
      const std::string path = directory.Path + "/" + build.Name + ".xml";
      if (build.Results) WriteWholeFile(path, *build.Results);
      arguments.push_back(std::string(build.Name) + "=" + path);
    }
    const ProcessResult summary = RunProcess(ProcessRun(kSource + "/scripts/test-summary", arguments));
    EXPECT_EQ(summary.Status, row.Status) << summary.Err;
    std::vector<std::string> lines = SplitLines(summary.Out);
    for (std::string& line : lines) {
      const size_t at = line.find("(no " + directory.Path);
      if (at != std::string::npos) line = line.substr(0, at) + "(no RESULTS)" + line.substr(line.find(')', at) + 1);
    }
    EXPECT_EQ(lines, row.Lines) << summary.Out;
  }
}

/// A run of scripts/sample on this build, after the preparation.
struct SampleCase {
  const char* Name;
  const char* Left;  // a file put into the sample board's place first, or nullptr
  int Status;
};

const SampleCase kSampleCases[] = {
    {"the first run", nullptr, 0},
    // The board of the run before is replaced.
    {"a second run", nullptr, 0},
    // What is not its own board stays, and the run says so.
    {"a stranger's file in its place", "notes.txt", 2},
};

// scripts/sample on this build, installing nothing: each run writes the
// board anew, does not warn of the bulletin it created on the board's
// first night, and ends with the commands to try next, which run.
TEST(SetUpScripts, TheSampleRunsAgainOnItsOwnBoardAndSaysWhatToTryNext) {
  const std::string board = kBuild + "/sample-board";
  fs::remove_all(board);
  for (const SampleCase& row : kSampleCases) {
    SCOPED_TRACE(row.Name);
    if (row.Left) WriteWholeFile(board + "/" + row.Left, "mine\n");
    ProcessRun sample(kSource + "/scripts/sample", {kBuild});
    sample.Environment = {{"KAVRO_NO_INSTALL", "1"},
                          {"PATH", fs::path(kCmake).parent_path().string() + ":/usr/bin:/bin"}};
    const ProcessResult result = RunProcess(sample);
    EXPECT_EQ(result.Status, row.Status) << result.Out << result.Err;
    if (row.Left) {
      EXPECT_TRUE(Contains(result.Err, "is not a sample board that scripts/sample wrote")) << result.Err;
      EXPECT_EQ(ReadWholeFile(board + "/" + row.Left), "mine\n");
      fs::remove(board + "/" + row.Left);
      continue;
    }
    EXPECT_FALSE(Contains(result.Out + result.Err, "warning")) << result.Err;
    EXPECT_TRUE(fs::exists(board + "/BBS/TEXT/TOPDL.ANS"));
    const std::vector<std::string> lines = SplitLines(result.Out);
    size_t next = 0;
    while (next < lines.size() && !lines[next].starts_with("To try next")) ++next;
    ASSERT_LT(next, lines.size()) << result.Out;
    std::string script;
    for (size_t i = next + 1; i < lines.size(); ++i) {
      ASSERT_TRUE(lines[i].starts_with("  ")) << lines[i];
      const std::string command = lines[i].substr(2);
      if (!command.starts_with("#") && !command.starts_with("man ")) script += command + " >/dev/null\n";
    }
    EXPECT_TRUE(Contains(script, "kavro --check TOPDL")) << script;
    const ProcessResult tried = RunProcess(ProcessRun("/bin/sh", {"-ec", script}));
    EXPECT_EQ(tried.Status, 0) << script << tried.Err;
  }
}

}  // namespace
