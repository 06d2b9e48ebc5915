#include "bbsfiles/config.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/variant.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

// A missing CONFIG.TG almost always means the program was started in the
// wrong directory: the report says which one it was and where to start it.
[[noreturn]] void ExplainMissingConfig() {
  IoFailure failure = PendingFailure();
  char directory[PATH_MAX];
  const std::string where = getcwd(directory, sizeof directory) != nullptr
                                ? "not in the current directory " + ShownHostPath(directory)
                                : std::string("not in the current directory");
  failure.Reason = where + "; start " + std::string(ProgramName()) + " in the board's main directory, where " +
                   kConfigFileName + " is";
  FatalIoError(failure);
}

}  // namespace

void LoadConfig() {
  RecordFile file;
  try {
    OpenRecordFile(file, kConfigFileName, kConfigRecordSize);
  } catch (const ProgramEnd&) {
    if (PendingFailure().Code == kFileNotFound) ExplainMissingConfig();
    throw;
  }
  Config = DecodeConfigRecord(ReadRecord(file));
  CloseFile(file);
}
