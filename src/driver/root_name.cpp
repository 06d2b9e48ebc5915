#include "driver/root_name.h"

#include "bulletin/bulletin.h"
#include "platform/fatal.h"
#include "platform/messages.h"
#include "platform/path_rules.h"
#include "platform/variant.h"
#include "platform/warnings.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t kDosBaseNameLength = 8;
// What DOS refuses in a file name besides control characters (a dot ends
// the base name, so it is refused in one too), and how a warning lists it.
constexpr std::string_view kRefusedCharacters = " \"*+,./:;<=>?[\\]|";
constexpr std::string_view kRefusedCharactersShown = "no blank, dot, control character or any of \"*+,/:;<=>?[\\]|";
constexpr unsigned char kFirstPrintable = 0x20;

bool IsDosBaseName(std::string_view name) {
  const auto refused = [](char c) {
    return static_cast<unsigned char>(c) < kFirstPrintable || kRefusedCharacters.find(c) != std::string_view::npos;
  };
  return name.size() <= kDosBaseNameLength && std::none_of(name.begin(), name.end(), refused);
}

// The part of the name that the host opens: after the last separator.
std::string_view OpenedName(std::string_view rootName) {
  const size_t separator = rootName.find_last_of("\\/:");
  return separator == std::string_view::npos ? rootName : rootName.substr(separator + 1);
}

// The name as messages quote it, made safe to print.
std::string Quoted(std::string_view rootName) { return "\"" + ShownHostPath(rootName) + "\""; }

}  // namespace

void WarnAboutRootName(std::string_view rootName) {
  // A device name is refused instead (RefuseDeviceName).
  if (rootName.empty() || IsHostDeviceName(OpenedName(rootName))) return;
  const std::string named = "the ROOTNAME " + Quoted(rootName);
  const std::string program(ProgramName());
  if (rootName.front() == '-')
    Warn(named + " begins with \"-\": it was taken as the bulletin's name, not as an option (" + program +
         " --help lists them)");
  else if (IsPlainHeaderSwitch(rootName))
    Warn(named + " was taken as the bulletin's name; the plain header's switch goes after the name: " + program +
         " TOPDL /A");
  else if (!IsDosBaseName(rootName))
    Warn(named + " is no DOS base name (at most 8 characters, " + std::string(kRefusedCharactersShown) +
         "): DOS shows the bulletin " + Quoted(std::string(rootName) + ".ANS") +
         " only under a shortened name or not at all");
}

void RefuseDeviceName(std::string_view rootName) {
  const std::string_view name = OpenedName(rootName);
  if (!IsHostDeviceName(name)) return;
  IoFailure failure;
  failure.Code = kAccessDenied;
  failure.Operation = IoOperation::CreateText;
  failure.StoredPath = std::string(rootName) + ".ANS";
  failure.Reason = Quoted(name) + " is a DOS device name, not a file name: give the bulletin another ROOTNAME";
  FatalIoError(failure);
}
