#include "bbsfiles/config.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/variant.h"

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A missing CONFIG.TG almost always means the program was started in the
// wrong directory: the report says which one it was and where to start it.
[[noreturn]] void ExplainMissingConfig() {
  IoFailure failure = PendingFailure();
  std::string where = "not in the current directory";
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  try {
    // The name in UTF-8 on every host, as the rest of the program shows host paths.
    const std::u8string name = directory.u8string();
    if (!error) where += " " + ShownHostPath(std::string(name.begin(), name.end()));
  } catch (const std::exception&) {
    // A name the host cannot convert: the report goes without it.
  }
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
