// The check of a board in the DOS build: not there. The check's report and
// its JSON document are the Linux and Windows programs' (check.cpp); left
// out here, they leave the room in the 64 KB code segment to the run.
#include "driver/check.h"

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/variant.h"

#include <string>

namespace {

// The status of a switch that this build does not have.
constexpr int kNotInThisBuild = 1;

}  // namespace

void RunCheck(std::string_view, CheckReportForm) {
  WriteStandardOutput(std::string(ProgramName()) +
                      ": --check is not part of the DOS build; check the board with kavro on Linux or Windows\n");
  EndProgram(kNotInThisBuild);
}
