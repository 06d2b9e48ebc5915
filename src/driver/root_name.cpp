#include "driver/root_name.h"

#include "bulletin/bulletin.h"
#include "platform/fatal.h"
#include "platform/messages.h"
#include "platform/path_rules.h"
#include "platform/variant.h"
#include "platform/warnings.h"

#include <string>

namespace {

constexpr size_t kDosBaseNameLength = 8;
// What DOS refuses in a file name besides control characters (a dot ends
// the base name, so it is refused in one too), and how a warning lists it.
constexpr std::string_view kRefusedCharacters = " \"*+,./:;<=>?[\\]|";
constexpr char kRefusedCharactersShown[] = "no blank, dot, control character or any of \"*+,/:;<=>?[\\]|";
constexpr unsigned char kFirstPrintable = 0x20;
// The extension that the program adds to the ROOTNAME.
constexpr char kExtension[] = ".ANS";
constexpr size_t kExtensionLength = sizeof kExtension - 1;

bool HasRefusedCharacter(std::string_view name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < kFirstPrintable || kRefusedCharacters.find(c) != std::string_view::npos)
      return true;
  return false;
}

bool IsDosBaseName(std::string_view name) { return name.size() <= kDosBaseNameLength && !HasRefusedCharacter(name); }

// The part of the name that the host opens: after the last separator.
std::string_view OpenedName(std::string_view rootName) {
  const size_t separator = rootName.find_last_of("\\/:");
  return separator == std::string_view::npos ? rootName : rootName.substr(separator + 1);
}

// The name as messages quote it, made safe to print, added to the line.
void AddQuoted(std::string& line, std::string_view name, const char* extension = "") {
  line += "\"";
  line += ShownHostPath(name);
  line += extension;
  line += "\"";
}

// The extension typed as well (in any case).
bool EndsInAns(std::string_view name) {
  if (name.size() <= kExtensionLength) return false;
  const char* tail = name.data() + name.size() - kExtensionLength;
  return tail[0] == '.' && (tail[1] | 0x20) == 'a' && (tail[2] | 0x20) == 'n' && (tail[3] | 0x20) == 's';
}

// What to type instead of a name with the extension: the name without it.
void AddLeaveOutAns(std::string& line, std::string_view rootName) {
  line += "leave out the .ANS, as in ";
  line += ProgramName();
  line += " ";
  line += ShownHostPath(rootName.substr(0, rootName.size() - kExtensionLength));
}

// A name that this host cannot make: on DOS, one with a dot, since the
// program adds ".ANS" after it.
bool HostCannotMake(std::string_view rootName) {
  return HostPathRules().ShortNames && OpenedName(rootName).find('.') != std::string_view::npos;
}

}  // namespace

void WarnAboutRootName(std::string_view rootName) {
  // A device name is refused instead (RefuseRootName), and so is a name that
  // the host cannot make.
  const std::string_view opened = OpenedName(rootName);
  if (rootName.empty() || IsHostDeviceName(opened) || HostCannotMake(rootName)) return;
  std::string line = "the ROOTNAME ";
  AddQuoted(line, rootName);
  if (rootName.front() == '-') {
    line += " begins with \"-\": it was taken as the bulletin's name, not as an option (";
    line += ProgramName();
    line += " --help lists them)";
  } else if (IsPlainHeaderSwitch(rootName)) {
    line += " was taken as the bulletin's name; the plain header's switch goes after the name: ";
    line += ProgramName();
    line += " TOPDL /A";
  } else if (EndsInAns(rootName)) {
    line += " is no DOS base name: ";
    AddLeaveOutAns(line, rootName);
    line += " (DOS shows the bulletin ";
    AddQuoted(line, rootName, kExtension);
    line += " only under a shortened name or not at all)";
  } else if (!IsDosBaseName(rootName)) {
    line += " is no DOS base name (at most 8 characters, ";
    line += kRefusedCharactersShown;
    line += "): ";
    if (HostPathRules().ShortNames && !HasRefusedCharacter(opened)) {
      // DOS itself cuts a long base name to its first 8 characters.
      line += "DOS writes the bulletin as ";
      AddQuoted(line, rootName.substr(0, rootName.size() - opened.size() + kDosBaseNameLength), kExtension);
    } else {
      line += "DOS shows the bulletin ";
      AddQuoted(line, rootName, kExtension);
      line += " only under a shortened name or not at all";
    }
  } else {
    return;
  }
  Warn(std::move(line));
}

void RefuseRootName(std::string_view rootName) {
  const std::string_view name = OpenedName(rootName);
  IoFailure failure;
  failure.Operation = IoOperation::CreateText;
  failure.StoredPath = rootName;
  failure.StoredPath += kExtension;
  std::string& reason = failure.Reason;
  if (IsHostDeviceName(name)) {
    failure.Code = kAccessDenied;
    AddQuoted(reason, name);
    reason += " is a DOS device name, not a file name: give the bulletin another ROOTNAME";
  } else if (HostCannotMake(rootName)) {
    // The status that DOS gives where such a name is tried.
    failure.Code = kFileNotFound;
    AddQuoted(reason, rootName);
    reason += " is not a DOS base name: ";
    if (EndsInAns(rootName)) {
      AddLeaveOutAns(reason, rootName);
    } else {
      reason += "a base name has no dot; give one of at most 8 characters, as in ";
      reason += ProgramName();
      reason += " TOPDL";
    }
  } else {
    return;
  }
  FatalIoError(failure);
}
