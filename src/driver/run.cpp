#include "driver/run.h"

#include "bbsfiles/config.h"
#include "bbsfiles/exclusion.h"
#include "bulletin/bulletin.h"
#include "driver/screens.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/variant.h"
#include "platform/warnings.h"
#include "ranking/area_scan.h"
#include "ranking/description_lookup.h"
#include "ranking/top_table.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every global record starts all zero, as at program start.
void ClearRunState() {
  Config = ConfigRecord{};
  ClearExclusionList();
  TopTable = {};
  CloseQuietly(AreaTable);
  ClearPendingFailure();
  ClearWarnings();
  ResetDosPathCache();
}

void RunSequence() {
  const double startTime = TimeOfDaySeconds();
  switch (ClassifyFirstParameter(Parameter(1).c_str())) {
    case FirstParameterAction::Help:
      ShowHelp();
      return;
    case FirstParameterAction::Version:
      ShowVersion();
      return;
    case FirstParameterAction::Run:
      break;
  }
  ShowBanner();
  LoadExclusionList();
  LoadConfig();
  ClearTopTable();
  ScanAreas();
  ReadDescriptions();
  WriteBulletin();
  const double stopTime = TimeOfDaySeconds();
  ReportElapsedTime(startTime, stopTime);
}

}  // namespace

FirstParameterAction ClassifyFirstParameter(const char* parameter) {
  // "--help" and "--version" are what a Linux user types for the same screens.
  static constexpr struct {
    const char* Text;
    FirstParameterAction Action;
  } kSwitches[] = {
      {"", FirstParameterAction::Help},         {"/?", FirstParameterAction::Help},
      {"-?", FirstParameterAction::Help},       {"/v", FirstParameterAction::Version},
      {"/V", FirstParameterAction::Version},    {"--help", FirstParameterAction::Help},
      {"--version", FirstParameterAction::Version},
  };
  for (const auto& entry : kSwitches)
    if (std::strcmp(parameter, entry.Text) == 0) return entry.Action;
  return FirstParameterAction::Run;
}

int RunProgram(int argc, const char* const* argv) {
  ClearRunState();
  SetCommandLine(argc, argv);
  InitConsoleModel();
  int status = 0;
  try {
    RunSequence();
  } catch (const ProgramEnd& end) {
    status = end.Status;
  }
  CloseQuietly(AreaTable);
  FinishConsoleOutput();
  const IoFailure& failure = PendingFailure();
  if (failure.Code != 0) {
    ReportRuntimeError(failure);
    std::fprintf(stderr, "%s\n", PlainErrorLine(ProgramName(), failure).c_str());
  }
  ReportWarnings();
  return status;
}
