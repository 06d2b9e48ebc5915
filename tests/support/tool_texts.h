// The --help and --version texts of kavro-view and kavro-mkboard, checked
// the same way for both.
#pragma once

#include "platform/product.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// How a program's help text names its whole manual: the manual page, or
/// for the Windows programs the text manual beside them in the ZIP.
inline std::string ManualNamed(const std::string& program) {
  return RunsWindowsPrograms() ? program + ".txt, beside the program\n" : "man " + program + "\n";
}

/// Checks that the tool's --help begins with the usage line and holds each
/// part, that its --version text is the name, version and licence lines,
/// and that both go to standard output with status 0.
inline void ExpectHelpAndVersion(const std::string& program, const std::string& usage,
                                 const std::vector<std::string>& parts) {
  const ProcessResult help = RunProcess(ProcessRun(program, {"--help"}));
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Err, "");
  EXPECT_EQ(help.Out.rfind(usage + "\n", 0), 0u) << help.Out;
  for (const std::string& part : parts) EXPECT_NE(help.Out.find(part), std::string::npos) << part;

  const ProcessResult version = RunProcess(ProcessRun(program, {"--version"}));
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Err, "");
  EXPECT_EQ(version.Out, VersionText(program));
}
