/*
 * Pins which first parameters are taken as switches and which fall through to a run as a ROOTNAME.
 * The near misses matter most: another case, a suffix or a single dash must give Run, because the
 * match is on the whole parameter, byte for byte.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstParameter, DecidesTheScreen) {
  struct {
    const char* Parameter;
    FirstParameterAction Action;
  } cases[] = {
      {"", FirstParameterAction::Help},
      {"/?", FirstParameterAction::Help},
      {"-?", FirstParameterAction::Help},
      {"--help", FirstParameterAction::Usage},       // the host's texts
      {"/v", FirstParameterAction::Version},
      {"/V", FirstParameterAction::Version},
      {"--version", FirstParameterAction::VersionLine},
      {"--check", FirstParameterAction::Check},      // the board checked, nothing written
      {"--CHECK", FirstParameterAction::Run},
      {"--check=TOPDL", FirstParameterAction::Run},
      {"--HELP", FirstParameterAction::Run},
      {"-v", FirstParameterAction::Run},             // a root name like any other
      {"/h", FirstParameterAction::Run},
      {"/A", FirstParameterAction::Run},
      {"/?x", FirstParameterAction::Run},            // whole parameter only
      {"-help", FirstParameterAction::Run},
      {"TOPDL", FirstParameterAction::Run},
  };
  // The parameter is streamed so that a failure names its case, not just two enum values.
  for (const auto& c : cases) EXPECT_EQ(ClassifyFirstParameter(c.Parameter), c.Action) << c.Parameter;
}

}  // namespace
