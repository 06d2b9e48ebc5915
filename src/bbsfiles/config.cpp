#include "bbsfiles/config.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/variant.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A missing CONFIG.TG almost always means the program was started in the
// wrong directory: the report says which one it was and where to start it.
[[noreturn]] void ExplainMissingConfig() {
  IoFailure failure = PendingFailure();
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  const std::string where = !error ? "not in the current directory " + ShownHostPath(directory.string())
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
