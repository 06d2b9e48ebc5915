// Lines for cmd, the Windows command prompt.
#include "platform/prompt_lines.h"

#include "platform/win32/windows_text.h"

#include <windows.h>

#include <string>

namespace {

// A word that cmd takes as it stands: letters, digits and the characters of
// plain paths; anything else (a blank, & | < > ^ ( ) and the like) is
// quoted. Letters beyond ASCII stand as they are. (A % is expanded even
// within quotes; Windows paths rarely have one.)
bool IsPlain(const std::string& word) {
  if (word.empty()) return false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string_view("\\/:._-+@#$~").find(c) != std::string_view::npos;
    if (!plain) return false;
  }
  return true;
}

std::string CmdWord(const std::string& word) { return IsPlain(word) ? word : "\"" + word + "\""; }

}  // namespace

std::vector<std::string> PromptLinesToRun(const std::string& directory, const std::string& variable,
                                          const std::string& value, const std::string& program,
                                          const std::string& argument) {
  // "set NAME=VALUE" takes the rest of the line, blanks included; the
  // quoted form keeps & and the like from ending it.
  const std::string set = IsPlain(value) ? "set " + variable + "=" + value : "set \"" + variable + "=" + value + "\"";
  return {"cd /d " + CmdWord(directory), set, CmdWord(program) + " " + argument};
}

std::string ProgramBeside(const std::string& name) {
  const std::string file = name + ".exe";
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) return file;
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  const size_t cut = self.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return file;
  const std::string beside = Utf8FromWide(self.substr(0, cut + 1)) + file;
  const DWORD attributes = GetFileAttributesW(ApiPath(beside).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? beside : file;
}
