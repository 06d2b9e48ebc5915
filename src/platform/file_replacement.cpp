// What replacing a file means on every host: the temporary file's name, how
// one is recognised, and the warning for what was not kept.
#include "platform/file_replacement.h"

#include "platform/fatal.h"
#include "platform/messages.h"

#include <algorithm>

FileReplacement::~FileReplacement() { AbandonReplacement(*this); }

void BeginReplacement(FileReplacement& file, const std::string& path) {
  // Comes before the fields are reset, so that a replacement still under way in this object is
  // closed and its temporary file removed rather than forgotten.
  AbandonReplacement(file);
  file.NotKept.clear();
  file.NotKeptError = 0;
  file.Direct = false;
  file.NameTaken = false;
  file.KeptPath.clear();
  file.TargetPath = path;
}

std::string TemporaryNameFor(std::string_view name, size_t nameMax) {
  // "." + stem + "." + marker + XXXXXX
  const size_t fixed = kTemporaryMarker.size() + kRandomPart.size() + 2;
  // With a limit of 255, fixed is 6 + 6 + 2 = 14 and 241 bytes of the name stay. A limit of 14 or
  // less gives 0 instead of a subtraction that wraps round.
  const size_t room = nameMax > fixed ? nameMax - fixed : 0;
  std::string temporary = ".";
  temporary += name.substr(0, room);
  temporary += ".";
  temporary += kTemporaryMarker;
  temporary += kRandomPart;
  return temporary;
}

bool IsTemporaryNameOf(std::string_view entry, std::string_view pattern) {
  const std::string_view lead = pattern.substr(0, pattern.size() - kRandomPart.size());
  // The equal sizes also keep the iterator offset below within the entry.
  if (entry.size() != pattern.size() || entry.substr(0, lead.size()) != lead) return false;
  // Plain ASCII ranges, so the locale has no say in what counts as a letter.
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(lead.size()), entry.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

std::string ReplacementFailureText(const ReplacementFailure& failure) {
  const std::string reason = SystemErrorText(failure.Error);
  switch (failure.Step) {
    case ReplacementStep::TemporaryDenied:
      return "the temporary file beside it could not be made (" + reason +
             "); the program needs write permission on its directory";
    case ReplacementStep::NoReader: return "a FIFO that no program is reading (" + reason + ")";
    case ReplacementStep::BlockDevice: return "a block device, which is never written to";
    // The steps that a trial foresees land here too and give just the system's reason.
    default: return reason;
  }
}

std::string NotKeptWarning(const FileReplacement& file) {
  // NotKept decides alone: without it a NotKeptError gives no warning.
  if (file.NotKept.empty()) return {};
  std::string line = ShownHostPath(file.TargetPath) + " was replaced without the old file's " + file.NotKept;
  if (file.NotKeptError != 0) line += " (" + SystemErrorText(file.NotKeptError) + ")";
  return line;
}
