#include "driver/run.h"

#include "bbsfiles/config.h"
#include "bbsfiles/exclusion.h"
#include "bulletin/bulletin.h"
#include "driver/check.h"
#include "driver/root_name.h"
#include "driver/screens.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/product.h"
#include "platform/signals.h"
#include "platform/variant.h"
#include "platform/warnings.h"
#include "ranking/area_scan.h"
#include "ranking/description_lookup.h"
#include "ranking/top_table.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kJsonSwitch[] = "--json";

// Every global record starts all zero, as at program start.
void ClearRunState() {
  Config = ConfigRecord{};
  ClearExclusionList();
  TopTable = {};
  CloseQuietly(AreaTable);
  ClearPendingFailure();
  CollectFailures(false);
  ClearWarnings();
  ResetDosPathCache();
  HoldMemoryForTheEnding();
}

void RunSequence() {
  const int64_t startTime = ReadMonotonicMilliseconds();
  switch (ClassifyFirstParameter(Parameter(1).c_str())) {
    case FirstParameterAction::Help:
      ShowHelp();
      return;
    case FirstParameterAction::Version:
      ShowVersion();
      return;
    case FirstParameterAction::Usage:
      WriteStandardOutput(UsageText());
      return;
    case FirstParameterAction::VersionLine:
      WriteStandardOutput(VersionText(ProgramName()));
      return;
    case FirstParameterAction::Check: {
      // "--json" before the ROOTNAME or after it.
      const bool jsonFirst = Parameter(2) == kJsonSwitch;
      const bool json = jsonFirst || Parameter(3) == kJsonSwitch;
      RunCheck(Parameter(jsonFirst ? 3 : 2), json ? CheckReportForm::Json : CheckReportForm::Text);
      return;
    }
    case FirstParameterAction::Run:
      break;
  }
  ShowBanner();
  const std::string rootName = Parameter(1);
  WarnAboutRootName(rootName);
  RefuseRootName(rootName);
  LoadExclusionList();
  LoadConfig();
  ClearTopTable();
  ScanAreas();
  ReadDescriptions();
  WriteBulletin();
  ReportElapsedTime(ReadMonotonicMilliseconds() - startTime);
}

// Said once, after the error lines: the screen or a text for standard
// output was lost (a closed pipe, a full disk). The status stays the run's.
void ReportOutputFailure() {
  const int error = ConsoleOutputError();
  if (error == 0) return;
  const std::string_view program = ProgramName();
  std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", static_cast<int>(program.size()), program.data(),
               SystemErrorText(error).c_str());
}

}  // namespace

FirstParameterAction ClassifyFirstParameter(const char* parameter) {
  // The board's own switches show its screens; "--help" and "--version"
  // print texts as Linux programs do.
  static constexpr struct {
    const char* Text;
    FirstParameterAction Action;
  } kSwitches[] = {
      {"", FirstParameterAction::Help},         {"/?", FirstParameterAction::Help},
      {"-?", FirstParameterAction::Help},       {"/v", FirstParameterAction::Version},
      {"/V", FirstParameterAction::Version},    {"--help", FirstParameterAction::Usage},
      {"--version", FirstParameterAction::VersionLine}, {"--check", FirstParameterAction::Check},
  };
  for (const auto& entry : kSwitches)
    if (std::strcmp(parameter, entry.Text) == 0) return entry.Action;
  return FirstParameterAction::Run;
}

bool AsksForCheck(int argc, const char* const* argv) {
  SetCommandLine(argc, argv);
  return ClassifyFirstParameter(Parameter(1).c_str()) == FirstParameterAction::Check;
}

int RunProgram(int argc, const char* const* argv) {
  ClearRunState();
  SetCommandLine(argc, argv);
  InitConsoleModel();
  AllowSignalsToEndTheRun(true);
  const int status = RunUntilEnd(RunSequence);
  // After running out of memory, what the look-ups learnt goes too, so that
  // the ending has room.
  if (status == kInsufficientMemory && PendingFailure().Operation == IoOperation::Allocate) ResetDosPathCache();
  AllowSignalsToEndTheRun(false);
  CloseQuietly(AreaTable);
  FinishConsoleOutput();
  const IoFailure& failure = PendingFailure();
  if (failure.Code != 0) {
    ReportRuntimeError(failure);
    std::fprintf(stderr, "%s\n", PlainErrorLine(ProgramName(), failure).c_str());
  }
  ReportOutputFailure();
  ReportWarnings();
  return status;
}
