// Tests that need a tool beyond the build (DOSBox, Chromium, groff) skip
// themselves where it is missing, all in one form of words that the test
// scripts gather into their summary; where every tool must be there
// (KAVRO_REQUIRE_TOOLS=1, as in CI) such a test fails instead, so that a
// lost tool cannot pass for a skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

/// The words that a test left out for a missing tool ends with.
inline std::string MissingToolText(const std::string& tool, const std::string& package) {
  return "missing tool: " + tool + " (Debian package " + package + ")";
}

/// True when a missing tool fails the test rather than skipping it.
inline bool ToolsRequired() {
  const char* required = std::getenv("KAVRO_REQUIRE_TOOLS");
  return required != nullptr && std::string(required) == "1";
}

/// Ends the test because the tool is missing: skipped, or failed where tools
/// are required.
#define SKIP_FOR_MISSING_TOOL(tool, package)                                          \
  do {                                                                                \
    if (ToolsRequired()) GTEST_FAIL() << MissingToolText(tool, package) << " (KAVRO_REQUIRE_TOOLS=1)";  \
    GTEST_SKIP() << MissingToolText(tool, package);                                   \
  } while (false)
