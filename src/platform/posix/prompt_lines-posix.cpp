// Lines for a POSIX shell.
#include "platform/prompt_lines.h"

#include "platform/messages.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// The word as a shell reads it back: quoted when it holds anything but
// plain path characters, and in $'...' with \xNN for every byte that could
// act on the terminal the line is shown on.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._-+,:@%") == std::string::npos;
  if (plain) return word;
  if (ShownHostPath(word) != word) {
    std::string quoted = "$'";
    for (char c : word) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\\' || c == '\'') {
        quoted += '\\';
        quoted += c;
      } else if (byte < 0x20 || byte >= 0x7F) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        quoted += escape;
      } else {
        quoted += c;
      }
    }
    return quoted + "'";
  }
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::vector<std::string> PromptLinesToRun(const std::string& directory, const std::string& variable,
                                          const std::string& value, const std::string& program,
                                          const std::string& argument) {
  return {"cd " + ShellWord(directory), variable + "=" + ShellWord(value) + " " + ShellWord(program) + " " + argument};
}

std::string ProgramBeside(const std::string& name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / name;
    if (std::filesystem::is_regular_file(beside, error)) return beside.string();
  }
  return name;
}
