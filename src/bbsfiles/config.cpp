#include "bbsfiles/config.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/variant.h"

#include <string>

namespace {

// A missing CONFIG.TG almost always means the program was started in the
// wrong directory: the report says which one it was and where to start it.
[[noreturn]] void ExplainMissingConfig(IoFailure failure) {
  std::string where = "not in the current directory";
  const std::string directory = CurrentDirectoryText();
  if (!directory.empty()) where += " " + ShownHostPath(directory);
  failure.Reason = where + "; start " + std::string(ProgramName()) + " in the board's main directory, where " +
                   kConfigFileName + " is";
  FatalIoError(failure);
}

}  // namespace

void LoadConfig() {
  RecordFile file;
  IoFailure failure;
  if (!TryOpenRecordFile(file, kConfigFileName, kConfigRecordSize, failure)) {
    if (failure.Code == kFileNotFound) ExplainMissingConfig(std::move(failure));
    FatalIoError(failure);
  }
  Config = DecodeConfigRecord(ReadRecord(file));
  CloseFile(file);
}
