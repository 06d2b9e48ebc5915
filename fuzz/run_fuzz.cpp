// A whole run in process on a board whose files are cut from the input.
#include "board_input.h"

#include "bbsfiles/records.h"
#include "driver/run.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/command_line.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::filesystem::path BoardDirectory;

// A clock that moves on at every reading, so that no panel draw waits.
uint32_t Ticks = 0;
TimeOfDay FakeTime() {
  ++Ticks;
  return {static_cast<int>(Ticks / 360000 % 24), static_cast<int>(Ticks / 6000 % 60),
          static_cast<int>(Ticks / 100 % 60), static_cast<int>(Ticks % 100)};
}
uint32_t FakeMilliseconds() { return ++Ticks; }
void NoWait() { ++Ticks; }
int64_t FakeMonotonic() { return Ticks; }

void RemoveBoardDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(BoardDirectory, ignored);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The run writes TextPath + ROOTNAME + ".ANS", and --check its trial file
// beside it. Drive C: is the board itself; a path that climbs out of it or
// starts at the host's root is not run, so that the fuzzer writes nowhere
// else on this machine. The ROOTNAME is the first word of a run's command
// line and the second or third of a check's: every word is checked as if it
// were the ROOTNAME.
bool BulletinStaysInBoard(std::string_view config, std::string_view commandLine) {
  if (config.size() < kConfigRecordSize) return true;  // the run ends before writing
  const ConfigRecord record = DecodeConfigRecord(
      {reinterpret_cast<const uint8_t*>(config.data()), config.size()});
  const std::string words(commandLine);
  const char* argv[] = {"kavro", words.c_str()};
  SetCommandLine(2, argv);
  for (int word = 1; word == 1 || !Parameter(word).empty(); ++word) {
    const std::string path = record.TextPath + Parameter(word);
    if (path.find("..") != std::string::npos) return false;
    if (path.size() >= 2 && path[1] == ':') continue;  // C: is the board, no other drive is mapped
    if (!path.empty() && IsSeparator(path[0])) return false;
  }
  return true;
}

constexpr std::string_view kPreviousBulletin = "yesterday's bulletin\r\n";

// Every name in the board, in the order of their paths.
std::set<std::filesystem::path> BoardNames() {
  std::set<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(BoardDirectory)) names.insert(entry.path());
  return names;
}

// What every run leaves, however it ended: a known status, no temporary
// file anywhere in the board, and after a failure the old bulletin as it
// was. A check leaves the board as it found it, whatever its status.
void CheckWhatTheRunLeft(int status, bool check, const std::set<std::filesystem::path>& before) {
  switch (status) {
    case 0: case 2: case 3: case 4: case 5: case 100: case 101: break;
    default: std::abort();
  }
  const std::set<std::filesystem::path> after = BoardNames();
  // A temporary file is ".NAME.kavro-XXXXXX"; a bulletin ends with ".ANS".
  for (const std::filesystem::path& path : after) {
    const std::string name = path.filename().string();
    if (name.front() == '.' && !name.ends_with(".ANS")) std::abort();
  }
  if (check && after != before) std::abort();
  if (status != 0 || check) {
    std::ifstream in(BoardDirectory / "TEXT" / "TOPDL.ANS", std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (kept != kPreviousBulletin) std::abort();
  }
}

void WriteSection(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavro-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  BoardDirectory = pattern;
  std::atexit(RemoveBoardDirectory);
  setenv("KAVRO_DRIVE_C", BoardDirectory.c_str(), 1);
  SetClockSource({FakeTime, FakeMilliseconds, NoWait, FakeMonotonic});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto sections = SplitBoardInput({reinterpret_cast<const char*>(data), size});
  const std::string commandLine(sections[kCommandLineSection].value_or(""));
  if (sections[kConfigSection] && !BulletinStaysInBoard(*sections[kConfigSection], commandLine)) return 0;

  for (const auto& entry : std::filesystem::directory_iterator(BoardDirectory))
    std::filesystem::remove_all(entry.path());
  for (const char* directory : {"DATA", "AREAS", "TEXT"}) std::filesystem::create_directory(BoardDirectory / directory);
  WriteSection(BoardDirectory / "TEXT" / "TOPDL.ANS", kPreviousBulletin);
  for (int i = kCommandLineSection + 1; i < kBoardSectionCount; ++i)
    if (sections[i]) WriteSection(BoardDirectory / kSectionFile[i], *sections[i]);

  const std::set<std::filesystem::path> before = BoardNames();
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(BoardDirectory);
  const char* argv[] = {"kavro", commandLine.c_str()};
  const bool check = AsksForCheck(2, argv);
  const int status = RunProgram(2, argv);
  std::filesystem::current_path(previous);
  CheckWhatTheRunLeft(status, check, before);
  return 0;
}
