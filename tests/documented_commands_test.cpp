// The commands that the documents give, run as they are written on a fresh
// sample board: the README's marked blocks (a line
// "<!-- run by tests/documented_commands_test.cpp: KIND -->" before an
// indented block), the EXAMPLES of the manual pages as they render, and the
// shipped service. Only the places are moved: the documents' board
// /srv/bbs is the fresh board, their other directories are temporary ones,
// and a program they name (bare, or by an installed or build path) is the
// one this build made.
#include "support/manual_pages.h"
#include "support/missing_tool.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSource = KAVRO_SOURCE_DIR;
constexpr char kMarker[] = "<!-- run by tests/documented_commands_test.cpp: ";
constexpr char kPrograms[][14] = {"kavro", "velsor", "kavro-view", "kavro-mkboard"};
// Where the documents' sample board lives, and the bulletin in it.
constexpr char kDocumentedBoard[] = "/srv/bbs";
constexpr char kBulletin[] = "/BBS/TEXT/TOPDL.ANS";

/// A block of commands from a document.
struct DocumentedBlock {
  std::string Kind;                // shell, crontab, cmd, schtasks
  std::string Where;               // file and line, for the messages
  std::vector<std::string> Lines;  // as written, without the indent
};

// The blocks marked in a Markdown file.
std::vector<DocumentedBlock> MarkedBlocks(const std::string& path) {
  std::vector<DocumentedBlock> blocks;
  const std::vector<std::string> lines = SplitLines(ReadWholeFile(path));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(kMarker)) continue;
    DocumentedBlock block;
    const std::string rest = lines[i].substr(std::size(kMarker) - 1);
    block.Kind = rest.substr(0, rest.find(' '));
    block.Where = fs::path(path).filename().string() + ":" + std::to_string(i + 1);
    size_t at = i + 1;
    while (at < lines.size() && lines[at].empty()) ++at;
    for (; at < lines.size() && (lines[at].starts_with("    ") || lines[at].empty()); ++at)
      if (!lines[at].empty()) block.Lines.push_back(lines[at].substr(4));
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Every marked block of the README and of the documents beside it.
std::vector<DocumentedBlock> DocumentedBlocks() {
  std::vector<std::string> files{kSource + "/README.md"};
  if (fs::is_directory(kSource + "/docs"))
    for (const auto& entry : fs::directory_iterator(kSource + "/docs"))
      if (entry.path().extension() == ".md") files.push_back(entry.path().string());
  std::sort(files.begin() + 1, files.end());
  std::vector<DocumentedBlock> blocks;
  for (const std::string& file : files)
    for (DocumentedBlock& block : MarkedBlocks(file)) blocks.push_back(std::move(block));
  return blocks;
}

// The EXAMPLES of a manual page as the reader sees them: the rendered
// lines indented deeper than the section's prose, as one script.
DocumentedBlock ManualExamples(const std::string& page) {
  const ProcessResult rendered = RunProcess(ProcessRun("/usr/bin/groff", {"-man", "-Tascii", "-P-cbou", page}));
  EXPECT_EQ(rendered.Status, 0) << rendered.Err;
  DocumentedBlock block{"shell", fs::path(page).filename().string() + " EXAMPLES", {}};
  bool inExamples = false;
  for (const std::string& line : SplitLines(rendered.Out)) {
    if (!line.empty() && line[0] != ' ') inExamples = line == "EXAMPLES";
    const size_t indent = line.find_first_not_of(' ');
    if (inExamples && indent != std::string::npos && indent > 7) block.Lines.push_back(line.substr(indent));
  }
  return block;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

/// The places that the documents' commands are moved to.
struct Places {
  std::string Board;      // for /srv/bbs
  std::string Fresh;      // for /tmp/board, which a command makes
  std::string Web;        // for /var/www/bbs
  std::string Programs;   // a directory with this build's programs, first on PATH
  std::string Work;       // where each block starts
};

// A documented line with its places moved.
std::string Moved(std::string line, const Places& places) {
  // build/ first: the build's own path ends in build/ too, and a program
  // named by its installed path must not be moved twice.
  for (const char* program : kPrograms)
    for (const std::string prefix : {"build/", "/usr/bin/", "/usr/local/bin/"})
      ReplaceAll(line, prefix + program + " ", BuiltProgram(program) + " ");
  ReplaceAll(line, kDocumentedBoard, places.Board);
  ReplaceAll(line, "/tmp/board", places.Fresh);
  ReplaceAll(line, "/var/www/bbs", places.Web);
  return line;
}

// The shell commands of a block: a crontab line is its command after the
// five time fields.
std::string ScriptOf(const DocumentedBlock& block, const Places& places) {
  std::string script = "PATH=" + places.Programs + ":$PATH\nexport PATH\n";
  for (const std::string& line : block.Lines) {
    std::string command = line;
    if (block.Kind == "crontab") {
      std::istringstream fields(line);
      std::string field;
      for (int i = 0; i < 5; ++i) fields >> field;
      std::getline(fields, command);
    }
    script += Moved(command, places) + "\n";
  }
  return script;
}

// Whether the lines run kavro or velsor.
bool WritesTheBulletin(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("kavro TOPDL") != std::string::npos || line.find("velsor TOPDL") != std::string::npos ||
           line.find("kavro.exe TOPDL") != std::string::npos;
  });
}

// Runs the block in a shell (stopping at the first failing line) in the
// work directory, and expects it to succeed; a block that runs kavro or
// velsor must leave the bulletin written anew.
void ExpectRuns(const DocumentedBlock& block, const Places& places) {
  SCOPED_TRACE(block.Where);
  ASSERT_FALSE(block.Lines.empty()) << "no commands under the mark";
  // The bulletin of the sample board, or of the board that the block makes.
  const std::string bulletins[] = {places.Board + kBulletin, places.Fresh + kBulletin};
  const bool writes = WritesTheBulletin(block.Lines);
  if (writes)
    for (const std::string& bulletin : bulletins) fs::remove(bulletin);
  const ProcessResult result = RunProcess(ProcessRun("/bin/sh", {"-ec", ScriptOf(block, places)}, places.Work));
  EXPECT_EQ(result.Status, 0) << ScriptOf(block, places) << result.Out << result.Err;
  if (writes) {
    EXPECT_TRUE(fs::exists(bulletins[0]) || fs::exists(bulletins[1])) << "the bulletin was not written";
  }
}

// Whether the lines draw a picture, which a build without libansilove
// (KAVRO_PNG off) cannot.
bool DrawsAPicture(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.find("--png") != std::string::npos; });
}

// Why the blocks that draw pictures were not run, where this build has no
// --png: the places of those blocks.
std::string PicturesNotBuilt(const std::vector<std::string>& places) {
  std::string reason = "kavro-view has no --png in this build (KAVRO_PNG off: no libansilove); not run:";
  for (const std::string& place : places) reason += " " + place;
  return reason;
}

struct SampleBoardPlaces {
  TemporaryDirectory Directory;
  Places At;
  SampleBoardPlaces() {
    At = {Directory.Path + "/srv-bbs", Directory.Path + "/board", Directory.Path + "/www", Directory.Path + "/bin",
          Directory.Path + "/work"};
    for (const std::string& made : {At.Web, At.Programs, At.Work}) fs::create_directories(made);
    for (const char* program : kPrograms) fs::create_symlink(BuiltProgram(program), At.Programs + "/" + program);
    const ProcessResult made = RunProcess(ProcessRun("kavro-mkboard", {At.Board}));
    EXPECT_EQ(made.Status, 0) << made.Err;
    // Its first night's bulletin, for the commands that show it.
    ProcessRun night("kavro", {"TOPDL"}, At.Board + "/BBS");
    night.Environment = {{"KAVRO_DRIVE_C", At.Board}};
    EXPECT_EQ(RunProcess(night).Status, 0);
  }
};

TEST(DocumentedCommands, TheReadmesLinuxCommandsRunOnASampleBoard) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "the Linux commands; the Windows ones run in this test's Windows run";
  const std::vector<DocumentedBlock> blocks = DocumentedBlocks();
  std::set<std::string> kinds;
  for (const DocumentedBlock& block : blocks) kinds.insert(block.Kind);
  // A mark lost in an edit would leave its commands untried.
  for (const char* kind : {"shell", "crontab", "cmd", "schtasks"})
    EXPECT_TRUE(kinds.count(kind)) << "no block marked " << kind;

  SampleBoardPlaces board;
  std::vector<std::string> notRun;
  for (const DocumentedBlock& block : blocks) {
    if (block.Kind != "shell" && block.Kind != "crontab") continue;
    if (!kPngBuilt && DrawsAPicture(block.Lines)) {
      notRun.push_back(block.Where);
      continue;
    }
    ExpectRuns(block, board.At);
  }
  if (!notRun.empty()) GTEST_SKIP() << PicturesNotBuilt(notRun);
}

TEST(DocumentedCommands, TheManualPagesExamplesRunOnASampleBoard) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "the Linux commands; the Windows ones run in this test's Windows run";
  if (access("/usr/bin/groff", X_OK) != 0) SKIP_FOR_MISSING_TOOL("groff", "groff-base");
  std::vector<std::string> notRun;
  for (const std::string& page : ManualPages()) {
    const DocumentedBlock examples = ManualExamples(page);
    if (!kPngBuilt && DrawsAPicture(examples.Lines)) {
      notRun.push_back(examples.Where);
      continue;
    }
    SampleBoardPlaces board;
    ExpectRuns(examples, board.At);
  }
  if (!notRun.empty()) GTEST_SKIP() << PicturesNotBuilt(notRun);
}

// The service as shipped: its program, started in its WorkingDirectory=
// with its Environment=, writes the bulletin.
TEST(DocumentedCommands, TheShippedServiceRunsOnASampleBoard) {
  if (RunsWindowsPrograms()) GTEST_SKIP() << "a Linux service";
  DocumentedBlock block{"shell", "kavro.service", {}};
  std::string directory, environment, command;
  for (const std::string& line : SplitLines(ReadWholeFile(kSource + "/packaging/examples/kavro.service.in"))) {
    if (line.starts_with("WorkingDirectory=")) directory = line.substr(17);
    if (line.starts_with("Environment=")) environment += line.substr(12) + " ";
    if (line.starts_with("ExecStart=")) command = line.substr(10);
  }
  ASSERT_NE(directory, "") << "no WorkingDirectory=";
  ASSERT_NE(command, "") << "no ExecStart=";
  // The program by its name: the unit names the installed path.
  const size_t end = command.find(' ');
  command = fs::path(command.substr(0, end)).filename().string() + command.substr(end);
  block.Lines = {"cd " + directory, "env " + environment + command};
  SampleBoardPlaces board;
  ExpectRuns(block, board.At);
}

// The Windows lines as written, through Wine's cmd: the board in C:\BBS of
// the build's Wine prefix, the programs in C:\kavro, as the README has
// them; both are removed again.
TEST(DocumentedCommands, TheWindowsCommandsRunAsWrittenUnderWine) {
  if (!RunsWindowsPrograms()) GTEST_SKIP() << "needs the Windows programs (KAVRO_WINDOWS_BUILD)";
  const WineDriveC drive;
  const std::string& driveC = drive.Path;
  ASSERT_TRUE(fs::is_directory(driveC)) << "Wine names no directory for C:";
  struct Removed {
    std::vector<std::string> Paths;
    ~Removed() {
      for (const std::string& path : Paths) fs::remove_all(path);
    }
  } removed{{driveC + "/BBS", driveC + "/kavro"}};
  fs::create_directories(driveC + "/kavro");
  for (const char* program : kPrograms)
    fs::copy_file(WindowsProgram(program), driveC + "/kavro/" + program + ".exe", fs::copy_options::overwrite_existing);
  const ProcessResult made = RunProcess(ProcessRun("kavro-mkboard", {"C:\\", "--force"}));
  ASSERT_EQ(made.Status, 0) << made.Err;
  TemporaryDirectory scratch;

  const std::string bulletin = driveC + kBulletin;
  bool schtasks = false;
  for (const DocumentedBlock& block : DocumentedBlocks()) {
    SCOPED_TRACE(block.Where);
    if (block.Kind != "cmd" && block.Kind != "schtasks") continue;
    fs::remove(bulletin);
    if (block.Kind == "cmd") {
      const ProcessResult result = RunCommandLines(block.Lines, scratch.Path);
      EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
      if (!WritesTheBulletin(block.Lines)) continue;
      EXPECT_NE(result.Out.find("Writing C:\\BBS\\TEXT\\TOPDL.ANS... done."), std::string::npos) << result.Out;
    } else {
      // The task's command line (/TR "..."), as the scheduler starts it.
      ASSERT_EQ(block.Lines.size(), 1u);
      const std::string& line = block.Lines[0];
      const size_t start = line.find("/TR \"");
      ASSERT_NE(start, std::string::npos) << line;
      const size_t end = line.find('"', start + 5);
      std::vector<std::string> words;
      std::istringstream task(line.substr(start + 5, end - start - 5));
      for (std::string word; task >> word;) words.push_back(word);
      const ProcessResult result = RunProcess(WindowsCommand(words));
      EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
      EXPECT_NE(ReadWholeFile(driveC + "/BBS/kavro.log").find("Writing C:\\BBS\\TEXT\\TOPDL.ANS... done."),
                std::string::npos);
      schtasks = true;
    }
    EXPECT_TRUE(fs::exists(bulletin)) << "the bulletin was not written";
  }
  EXPECT_TRUE(schtasks) << "no scheduled task's command is marked";
}

}  // namespace
