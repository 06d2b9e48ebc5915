// The shipped systemd units and the documented cron line, played on a fresh
// sample board as systemd and cron run them: their commands word by word with the variables of the example
// board file, in the directory and with the drive variables they give, and
// the path unit's trigger as a test of its flag file. systemd-analyze checks
// their syntax in CI (scripts/verify-units); this checks that what they
// say works on the board they are written for, /srv/bbs with its main
// directory /srv/bbs/BBS, moved into a temporary directory.
#include "support/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(KAVRO_SOURCE_DIR) + "/packaging/examples/";
constexpr const char kBoardRoot[] = "/srv/bbs";

// The values of a setting: each line "NAME=value" of a unit, and with
// commented, each line "#   NAME=value" of the drop-ins its comments show.
std::vector<std::string> Settings(const std::string& text, const std::string& name, bool commented = false) {
  std::vector<std::string> values;
  for (std::string line : SplitLines(text)) {
    if (commented) {
      if (line.rfind("#", 0) != 0) continue;
      line.erase(0, line.find_first_not_of("# "));
    }
    if (line.rfind(name + "=", 0) == 0) values.push_back(line.substr(name.size() + 1));
  }
  return values;
}

std::string OnlySetting(const std::string& text, const std::string& name, bool commented = false) {
  const std::vector<std::string> values = Settings(text, name, commented);
  EXPECT_EQ(values.size(), 1u) << name;
  return values.empty() ? "" : values.front();
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// A path of the example board moved under root.
std::string Moved(const std::string& path, const std::string& root) {
  return path.rfind(kBoardRoot, 0) == 0 ? root + path.substr(sizeof kBoardRoot - 1) : path;
}

// A unit's source as the install makes it, with the programs of this build.
std::string InstalledUnit(const std::string& name) {
  std::string text = ReadWholeFile(kExamples + name);
  for (size_t at; (at = text.find("@KAVRO_BINDIR@")) != std::string::npos;)
    text.replace(at, sizeof "@KAVRO_BINDIR@" - 1, KAVRO_BUILD_DIR);
  return text;
}

// Runs one command line of a unit as systemd does: words split at blanks,
// each ${NAME} replaced by the variable's value, in directory with the
// variables in the environment.
ProcessResult RunUnitCommand(const std::string& line, const std::map<std::string, std::string>& variables,
                             const std::string& directory = {}) {
  std::vector<std::string> words;
  for (std::string word : Words(line)) {
    for (const auto& [name, value] : variables)
      for (size_t at; (at = word.find("${" + name + "}")) != std::string::npos;)
        word.replace(at, name.size() + 3, value);
    EXPECT_EQ(word.find("${"), std::string::npos) << "a variable the board file does not set: " << word;
    words.push_back(word);
  }
  ProcessRun run(words.front(), std::vector<std::string>(words.begin() + 1, words.end()), directory);
  run.Environment.assign(variables.begin(), variables.end());
  return RunProcess(run);
}

// The example board file's variables, its paths moved under root.
std::map<std::string, std::string> BoardVariables(const std::string& root) {
  std::map<std::string, std::string> variables;
  for (const std::string& line : SplitLines(ReadWholeFile(kExamples + "board.conf"))) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    variables[line.substr(0, equals)] = Moved(line.substr(equals + 1), root);
  }
  return variables;
}

// The modification time of a file in nanoseconds, or -1 when it is not there.
long long ModificationTime(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return -1;
  return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

class ShippedUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunProcess(ProcessRun("kavro-mkboard", {Root})).Status, 0);
    ASSERT_TRUE(fs::exists(Root + "/BBS/CONFIG.TG"));
  }
  TemporaryDirectory Directory;
  const std::string Root = Directory.Path + "/bbs";
  const std::string Bulletin = Root + "/BBS/TEXT/TOPDL.ANS";
};

// The service's run on the sample board is one of the documented commands
// (documented_commands_test.cpp); here, what it may do.
TEST_F(ShippedUnits, TheServiceRunsAsTheBbsUserAndMayWriteOnlyWhereTheBulletinGoes) {
  const std::string unit = InstalledUnit("kavro.service.in");
  EXPECT_EQ(OnlySetting(unit, "User"), "bbs") << "the run is not root by default";
  EXPECT_TRUE(fs::exists(Moved(OnlySetting(unit, "WorkingDirectory"), Root) + "/CONFIG.TG"));
  const std::vector<std::string> writable = Words(OnlySetting(unit, "ReadWritePaths"));
  ASSERT_EQ(writable.size(), 1u);
  EXPECT_EQ(fs::path(Moved(writable.front(), Root)), fs::path(Bulletin).parent_path());
  for (const char* setting : {"NoNewPrivileges=yes", "ProtectSystem=strict", "ProtectHome=read-only", "PrivateTmp=yes",
                              "PrivateDevices=yes", "RestrictAddressFamilies=none", "SystemCallFilter=@system-service"})
    EXPECT_NE(unit.find(std::string("\n") + setting + "\n"), std::string::npos) << setting;
}

TEST_F(ShippedUnits, TheEventsFlagStartsOneRunOfTheBoardsServiceAndNoFlagNone) {
  const std::string service = InstalledUnit("kavro@.service.in");
  const std::string path = InstalledUnit("kavro-request@.path");
  const std::map<std::string, std::string> variables = BoardVariables(Root);
  const std::string flag = Moved(OnlySetting(path, "PathExists", true), Root);
  EXPECT_EQ(OnlySetting(path, "Unit"), "kavro@%i.service");
  // The instance's drop-in lets the run write its bulletin and remove the flag.
  std::vector<std::string> writable;
  for (const std::string& directory : Words(OnlySetting(service, "ReadWritePaths", true)))
    writable.push_back(Moved(directory, Root));
  for (const std::string& directory : {fs::path(flag).parent_path().string(), fs::path(Bulletin).parent_path().string()})
    EXPECT_NE(std::find(writable.begin(), writable.end(), directory), writable.end()) << directory << " is not writable";

  // systemd starts the service while the flag exists, and then runs its
  // commands in their order; each must succeed.
  auto trigger = [&]() {
    if (!fs::exists(flag)) return false;
    for (const char* setting : {"ExecStartPre", "ExecStart"}) {
      const ProcessResult run = RunUnitCommand(OnlySetting(service, setting), variables);
      EXPECT_EQ(run.Status, 0) << setting << "\n" << run.Out << run.Err;
    }
    return true;
  };
  // The event's batch line, ECHO > C:\BBS\KAVRO.NOW, writes DOS's "ECHO is on." line.
  WriteWholeFile(flag, "ECHO is on.\r\n");
  ASSERT_FALSE(fs::exists(Bulletin));
  EXPECT_TRUE(trigger());
  EXPECT_FALSE(fs::exists(flag)) << "the flag would start the run again";
  const long long written = ModificationTime(Bulletin);
  EXPECT_GE(written, 0) << "no bulletin";
  EXPECT_FALSE(trigger()) << "a second run without a new flag";
  EXPECT_EQ(ModificationTime(Bulletin), written);
}

// The cron line of the Linux page (docs/linux.md) as cron runs it (through
// /bin/sh), with logger standing in for the system log: the screen, then
// the run's status.
TEST_F(ShippedUnits, TheCronLineLogsTheScreenAndTheStatus) {
  std::string command;
  for (const std::string& line : SplitLines(ReadWholeFile(std::string(KAVRO_SOURCE_DIR) + "/docs/linux.md")))
    if (line.find("30 4 * * *") != std::string::npos && line.find("logger -t kavro") != std::string::npos)
      command = line.substr(line.find('*', line.find("* * *") + 4) + 1);
  ASSERT_FALSE(command.empty()) << "docs/linux.md shows no cron line that logs";
  const auto replace = [&command](const std::string& what, const std::string& with) {
    for (size_t at; (at = command.find(what)) != std::string::npos;) command.replace(at, what.size(), with);
  };
  replace("/usr/bin/kavro", BuiltProgram("kavro"));
  replace(kBoardRoot, Root);
  // logger -t kavro, writing what it gets to a file.
  const std::string bin = Directory.Path + "/bin", log = Directory.Path + "/log";
  fs::create_directory(bin);
  WriteWholeFile(bin + "/logger", "#!/bin/sh\n[ \"$*\" = \"-t kavro\" ] || exit 64\ncat > '" + log + "'\n");
  fs::permissions(bin + "/logger", fs::perms::owner_all);
  ProcessRun cron("/bin/sh", {"-c", command});
  cron.Environment = {{"PATH", bin + ":/usr/bin:/bin"}};

  ASSERT_EQ(RunProcess(cron).Status, 0);
  std::vector<std::string> lines = SplitLines(ReadWholeFile(log));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "status 0");
  EXPECT_NE(ReadWholeFile(log).find("TOPDL.ANS... done."), std::string::npos) << ReadWholeFile(log);
  EXPECT_TRUE(fs::exists(Bulletin));

  fs::remove(Root + "/BBS/CONFIG.TG");
  ASSERT_EQ(RunProcess(cron).Status, 0);
  lines = SplitLines(ReadWholeFile(log));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "status 2");
  EXPECT_NE(ReadWholeFile(log).find("CONFIG.TG"), std::string::npos) << "the error line in words";
}

}  // namespace
