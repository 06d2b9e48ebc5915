// The check of a board in the OS/2 build: not there. The check's report and
// its JSON document are the Linux and Windows programs' (check.cpp): its
// JSON library needs exceptions or the C library's locale calls, which the
// OS/2 build's runtime has not.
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
                      ": --check is not part of the OS/2 build; check the board with velsor on Linux or Windows\n");
  EndProgram(kNotInThisBuild);
}
