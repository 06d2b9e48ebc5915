// What replacing a file means on every host: the temporary file's name and
// the warning for what was not kept.
#include "platform/file_replacement.h"

#include "platform/fatal.h"
#include "platform/messages.h"

std::string TemporaryNameFor(std::string_view name, size_t nameMax) {
  // "." + stem + "." + XXXXXX
  const size_t room = nameMax > kRandomPart.size() + 2 ? nameMax - kRandomPart.size() - 2 : 0;
  std::string temporary = ".";
  temporary += name.substr(0, room);
  temporary += ".";
  temporary += kRandomPart;
  return temporary;
}

std::string NotKeptWarning(const FileReplacement& file) {
  if (file.NotKept.empty()) return {};
  std::string line = ShownHostPath(file.TargetPath) + " was replaced without the old file's " + file.NotKept;
  if (file.NotKeptError != 0) line += " (" + SystemErrorText(file.NotKeptError) + ")";
  return line;
}
