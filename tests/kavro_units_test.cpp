// The shipped systemd units and the documented cron line, played on a fresh
// sample board as systemd and cron run them: their commands word by word
// with the variables of the example board file, in the directory and with
// the drive variables they give, under the settings that a process can
// play without systemd (the umask, no new privileges, no capabilities), and
// the path unit's trigger as a watch of its flag file. systemd-analyze
// checks their syntax and rates their sandbox in CI (scripts/verify-units);
// this checks that what they say works on the board they are written for,
// /srv/bbs with its main directory /srv/bbs/BBS, moved into a temporary
// directory.
#include "support/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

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

// Runs one command line of a service as systemd does: words split at
// blanks, each ${NAME} replaced by the variable's value, in directory with
// the variables in the environment, with the service's UMask=, and through
// setpriv for its NoNewPrivileges=yes and an empty CapabilityBoundingSet=
// (which only root can drop; an ordinary user has no capability anyway).
ProcessResult RunUnitCommand(const std::string& service, const std::string& line,
                             const std::map<std::string, std::string>& variables, const std::string& directory = {}) {
  std::vector<std::string> words;
  if (OnlySetting(service, "NoNewPrivileges") == "yes") words.push_back("--no-new-privs");
  if (OnlySetting(service, "CapabilityBoundingSet").empty() && geteuid() == 0)
    words.insert(words.end(), {"--bounding-set=-all", "--inh-caps=-all"});
  for (std::string word : Words(line)) {
    for (const auto& [name, value] : variables)
      for (size_t at; (at = word.find("${" + name + "}")) != std::string::npos;)
        word.replace(at, name.size() + 3, value);
    EXPECT_EQ(word.find("${"), std::string::npos) << "a variable the board file does not set: " << word;
    words.push_back(word);
  }
  ProcessRun run("/usr/bin/setpriv", words, directory);
  run.Environment.assign(variables.begin(), variables.end());
  const mode_t mask = static_cast<mode_t>(std::stoul(OnlySetting(service, "UMask"), nullptr, 8));
  const mode_t previous = umask(mask);
  ProcessResult result = RunProcess(run);
  umask(previous);
  return result;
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

// The path unit's PathChanged= as systemd keeps it: a start when the flag
// was made, written, touched or removed since the unit last looked, never
// because it is there; and once the started run has ended, systemd looks
// again without starting anything, so neither what the run did to the flag
// nor a flag that stayed starts another.
class FlagWatch {
 public:
  explicit FlagWatch(std::string flag) : Flag(std::move(flag)), Seen(State()) {}
  /// Whether the flag changed since the last look; looks again.
  bool Changed() {
    const std::tuple<ino_t, long long> now = State();
    const bool changed = now != Seen;
    Seen = now;
    return changed;
  }

 private:
  // The flag's inode and change time, or (0, -1) while nothing is there.
  std::tuple<ino_t, long long> State() const {
    struct stat status;
    if (lstat(Flag.c_str(), &status) != 0) return {0, -1};
    return {status.st_ino, static_cast<long long>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
  }
  std::string Flag;
  std::tuple<ino_t, long long> Seen;
};

class ShippedUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunProcess(ProcessRun("kavro-mkboard", {Root})).Status, 0);
    ASSERT_TRUE(fs::exists(Root + "/BBS/CONFIG.TG"));
  }
  TemporaryDirectory Directory;
  const std::string Root = Directory.Path + "/bbs";
  const std::string Bulletin = Root + "/BBS/TEXT/TOPDL.ANS";

  // The template service on the example board, started by its path unit.
  // One start of the service as systemd makes it: the pre-step, then the
  // run if the pre-step succeeded.
  struct Start {
    ProcessResult Pre;
    std::optional<ProcessResult> Run;
  };
  // The start that the flag's change since the last look gives, if any.
  std::optional<Start> Triggered() {
    if (!Watch.Changed()) return std::nullopt;
    Start start{RunUnitCommand(Service, OnlySetting(Service, "ExecStartPre"), Variables), std::nullopt};
    if (start.Pre.Status == 0) start.Run = RunUnitCommand(Service, OnlySetting(Service, "ExecStart"), Variables);
    Watch.Changed();  // systemd looks again once the run has ended, starting nothing
    return start;
  }
  // A request from the event's batch line, ECHO > C:\BBS\KAVRO.NOW, which
  // writes DOS's "ECHO is on." line; one run that succeeds.
  void ExpectOneGoodRunPerRequest() {
    WriteWholeFile(Flag, "ECHO is on.\r\n");
    const std::optional<Start> start = Triggered();
    ASSERT_TRUE(start) << "the request starts no run";
    EXPECT_EQ(start->Pre.Status, 0) << start->Pre.Err;
    ASSERT_TRUE(start->Run);
    EXPECT_EQ(start->Run->Status, 0) << start->Run->Out << start->Run->Err;
    EXPECT_FALSE(fs::exists(Flag)) << "the flag is not removed";
    EXPECT_FALSE(Triggered()) << "a second run without a new request";
  }
  const std::string Service = InstalledUnit("kavro@.service.in");
  const std::map<std::string, std::string> Variables = BoardVariables(Root);
  // The flag of the path unit's drop-in; empty when it shows no PathChanged=.
  const std::string Flag = [this] {
    const std::vector<std::string> paths = Settings(InstalledUnit("kavro-request@.path"), "PathChanged", true);
    return paths.size() == 1 ? Moved(paths.front(), Root) : std::string();
  }();
  FlagWatch Watch{Flag};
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

// A request is a change of the flag, never its presence: PathExists=,
// PathExistsGlob= and DirectoryNotEmpty= start the service again at once
// for as long as their path is there, so a flag that the service cannot
// remove would start it in a loop up to its start limit, after which the
// path unit stays failed and later requests start nothing.
TEST_F(ShippedUnits, TheFlagStartsARunWhenItChangesNeverBecauseItStays) {
  const std::string path = InstalledUnit("kavro-request@.path");
  const std::string check = ReadWholeFile(std::string(KAVRO_SOURCE_DIR) + "/scripts/verify-units");
  for (const char* levelTriggered : {"PathExists", "PathExistsGlob", "DirectoryNotEmpty"}) {
    EXPECT_TRUE(Settings(path, levelTriggered).empty()) << levelTriggered;
    EXPECT_TRUE(Settings(path, levelTriggered, true).empty()) << levelTriggered << " in the drop-in shown";
    EXPECT_EQ(check.find(std::string(levelTriggered) + "="), std::string::npos) << "verify-units' drop-in";
  }
  EXPECT_TRUE(Settings(path, "PathChanged").empty()) << "the flag's path is the board's, in its drop-in";
  const std::string flag = OnlySetting(path, "PathChanged", true);
  EXPECT_EQ(fs::path(flag).filename(), "KAVRO.NOW");
  EXPECT_NE(check.find("PathChanged=" + flag + "\\n"), std::string::npos) << "verify-units checks another drop-in";
}

TEST_F(ShippedUnits, EachRequestStartsOneRunThatWritesAReadableBulletin) {
  // The instance's drop-in lets the run write its bulletin and remove the flag.
  std::vector<std::string> writable;
  for (const std::string& directory : Words(OnlySetting(Service, "ReadWritePaths", true)))
    writable.push_back(Moved(directory, Root));
  for (const std::string& directory : {fs::path(Flag).parent_path().string(), fs::path(Bulletin).parent_path().string()})
    EXPECT_NE(std::find(writable.begin(), writable.end(), directory), writable.end()) << directory << " is not writable";

  ASSERT_FALSE(Flag.empty()) << "the path unit watches no flag";
  EXPECT_FALSE(Triggered()) << "a run with no request";
  ASSERT_FALSE(fs::exists(Bulletin));
  ExpectOneGoodRunPerRequest();
  const long long written = ModificationTime(Bulletin);
  ASSERT_GE(written, 0) << "no bulletin";
  struct stat status;
  ASSERT_EQ(stat(Bulletin.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u) << "the bulletin is not readable to every user of the BBS";
  ExpectOneGoodRunPerRequest();
  EXPECT_NE(ModificationTime(Bulletin), written) << "the next night's request wrote no bulletin";
}

// MD C:\BBS\KAVRO.NOW, from DOS: the pre-step cannot remove the flag.
TEST_F(ShippedUnits, AFlagThatCannotBeRemovedFailsOneRunThatNamesItAndStartsNoMore) {
  ASSERT_FALSE(Flag.empty()) << "the path unit watches no flag";
  fs::create_directory(Flag);
  const std::optional<Start> start = Triggered();
  ASSERT_TRUE(start);
  EXPECT_NE(start->Pre.Status, 0);
  EXPECT_NE(start->Pre.Err.find(Flag), std::string::npos) << "the journal's line does not name the flag: " << start->Pre.Err;
  EXPECT_FALSE(start->Run) << "the run went on past a failed pre-step";
  for (int look = 0; look < 3; ++look) EXPECT_FALSE(Triggered()) << "the flag that stays starts the service again";
  EXPECT_TRUE(fs::is_directory(Flag));

  // The sysop removes it, which is a change of the flag too: one run.
  fs::remove(Flag);
  const std::optional<Start> removal = Triggered();
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->Pre.Status, 0) << removal->Pre.Err;
  ASSERT_TRUE(removal->Run);
  EXPECT_EQ(removal->Run->Status, 0) << removal->Run->Err;
  // And later requests work again.
  ExpectOneGoodRunPerRequest();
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
