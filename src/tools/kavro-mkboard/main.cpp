// kavro-mkboard: writes a sample board to try the bulletin programs on, and
// prints the two lines to type next.
#include "sample_board.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsageError = 2;

constexpr const char kUsage[] =
    "Usage: kavro-mkboard DIR [--areas N] [--files-per-area M] [--seed S]\n"
    "Writes a sample Telegard board under DIR (created when missing).\n"
    "  --areas N           file areas (default 12, at most 32768)\n"
    "  --files-per-area M  files in each area that has any (default 30, at most 32768)\n"
    "  --seed S            the generator's seed (default 1); the same seed gives the same bytes\n"
    "  --help              this text\n";

/// What the command line asks for.
struct MakeRequest {
  std::string Directory;
  SampleBoardOptions Options;
  bool Help = false;
};

std::optional<uint64_t> NumberOf(std::string_view text, uint64_t max) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Reads the words into the request; returns the complaint, empty when they
// make sense.
std::string ParseCommandLine(int argc, char** argv, MakeRequest& request) {
  struct NumberOption {
    std::string_view Name;
    uint64_t Min;
    uint64_t Max;
    uint64_t Value;
    bool Given;
  };
  NumberOption numbers[] = {
      {"--areas", 1, kMaxSampleAreas, request.Options.AreaCount, false},
      {"--files-per-area", 0, kMaxSampleFilesPerArea, request.Options.FilesPerArea, false},
      {"--seed", 0, UINT64_MAX, request.Options.Seed, false},
  };
  bool haveDirectory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      request.Help = true;
      continue;
    }
    if (word.empty()) return "the directory name is empty";
    if (word[0] != '-') {
      if (haveDirectory) return "more than one directory given";
      request.Directory = word;
      haveDirectory = true;
      continue;
    }
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    NumberOption* option = nullptr;
    for (NumberOption& candidate : numbers)
      if (candidate.Name == name) option = &candidate;
    if (option == nullptr) return "unknown option '" + std::string(word) + "'";
    if (option->Given) return std::string(name) + " given twice";
    std::string_view text;
    if (equals != std::string_view::npos) {
      text = word.substr(equals + 1);
    } else if (i + 1 < argc) {
      text = argv[++i];
    } else {
      return std::string(name) + " needs a number";
    }
    const std::optional<uint64_t> value = NumberOf(text, option->Max);
    if (!value || *value < option->Min)
      return std::string(name) + " takes a number from " + std::to_string(option->Min) + " to " +
             std::to_string(option->Max) + ", not '" + std::string(text) + "'";
    option->Value = *value;
    option->Given = true;
  }
  if (!request.Help && !haveDirectory) return "no directory given";
  request.Options.AreaCount = static_cast<uint32_t>(numbers[0].Value);
  request.Options.FilesPerArea = static_cast<uint32_t>(numbers[1].Value);
  request.Options.Seed = numbers[2].Value;
  return {};
}

// The word as a shell reads it back: quoted when it holds anything but
// plain path characters.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._-+,:@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// kavro beside this program when it is there (a build directory, or an
// installed pair), otherwise the bare name.
std::string KavroCommand() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / "kavro";
    if (std::filesystem::is_regular_file(beside, error)) return beside.string();
  }
  return "kavro";
}

}  // namespace

int main(int argc, char** argv) {
  MakeRequest request;
  const std::string complaint = ParseCommandLine(argc, argv, request);
  if (!complaint.empty()) {
    std::fprintf(stderr, "kavro-mkboard: %s\n%s", complaint.c_str(), kUsage);
    return kStatusUsageError;
  }
  if (request.Help) {
    std::fputs(kUsage, stdout);
    return kStatusDone;
  }
  try {
    const std::string directory =
        std::filesystem::absolute(request.Directory).lexically_normal().string();
    WriteSampleBoard(request.Options, directory);
    std::string shown = directory;
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::printf("cd %s\n", ShellWord(shown).c_str());
    std::printf("KAVRO_DRIVE_%c=%s %s TOPDL\n", kSampleDrive, ShellWord(shown).c_str(),
                ShellWord(KavroCommand()).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "kavro-mkboard: cannot write the board in %s: %s\n", request.Directory.c_str(),
                 failure.what());
    return kStatusFailed;
  }
  return std::fflush(stdout) == 0 ? kStatusDone : kStatusFailed;
}
