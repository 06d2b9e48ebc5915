// Faults a board meets in real life, run as processes: directories where
// files belong, fields at their limits, paths too long for the host, very
// large boards, hostile area names on a terminal, and signals that end a run.
#include "bbsfiles/records.h"
#include "bbsfiles/board_writer.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "support/process.h"
#include "viewer/html_page.h"
#include "viewer/page.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kPreviousBulletin = "~SC\r\nyesterday's good bulletin\r\n";

// Two areas, four files; every winner's description is found.
Board SmallBoard() {
  return BoardOf({
      Area("General Files", "GENERAL", {File("MOONBASE.ZIP", 300, "Moon base door game"), File("READ.ME", 12, "Read this first")}),
      Area("Door Games", "DOORS", {File("OFFLINE.ZIP", 40000, "An offline mail reader"), File("NOTES.TXT", 1, "")}),
  });
}

std::set<std::string> Entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

std::string CountText(unsigned count) {
  char text[8];
  std::snprintf(text, sizeof text, "%7u", count);
  return text;
}

// The part of a bulletin's table row that names the file, its count and
// its description.
std::string RowBody(const std::string& fileName, unsigned count, const std::string& description) {
  std::string fitted = description;
  fitted.resize(45, ' ');
  return "[|15" + fileName + "|08]\xC4[|15" + CountText(count) + "|08]\xC4\xC4[|15" + fitted + "|08]";
}

// The bulletin's rows that start with a rank ("\xC3[" or "\xC0["), in order.
std::vector<std::string> TableRows(const std::string& bulletin) {
  std::vector<std::string> rows;
  size_t at = 0;
  for (size_t end; (end = bulletin.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = bulletin.substr(at, end - at);
    if (line.rfind("\xC3[", 0) == 0 || line.rfind("\xC0[", 0) == 0) rows.push_back(line);
  }
  return rows;
}

// A FAREAS.DAT of count records: every one is filler's, except those that
// the placed records give at their numbers.
Bytes AreaTableOf(size_t count, const Bytes& filler, const std::vector<std::pair<size_t, Bytes>>& placed) {
  Bytes table;
  table.reserve(count * kFileAreaRecordSize);
  for (size_t i = 0; i < count; ++i) {
    const Bytes* record = &filler;
    for (const auto& [number, bytes] : placed)
      if (number == i) record = &bytes;
    table.insert(table.end(), record->begin(), record->end());
  }
  return table;
}

// A program started in the background, its output going to files.
struct BackgroundRun {
  pid_t Pid = -1;
  std::string OutPath;
};

BackgroundRun StartInBackground(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& directory) {
  BackgroundRun run;
  run.OutPath = directory + "/program.out";
  std::vector<std::string> words{BuiltProgram(program)};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const pid_t child = fork();
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(run.OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open("/dev/null", O_WRONLY);
    dup2(input, 0);
    dup2(output, 1);
    dup2(errors, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    // The test process may have blocked or ignored these; the program starts as from a shell.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) signal(signalNumber, SIG_DFL);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {path, nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  run.Pid = child;
  return run;
}

// The exit status, or 128 + the signal that ended it.
int WaitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits up to the timeout for an inotify event whose name starts with the
// prefix; true when one came.
bool AwaitEvent(int inotify, const std::string& prefix, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{inotify, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(inotify, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

class HardeningTest : public ::testing::Test {
 protected:
  TemporaryDirectory Directory;

  std::string At(const std::string& relative) const { return Directory.Path + "/" + relative; }
  ProcessResult Run(std::vector<std::string> arguments = {"TOPDL", "/A"}, const std::string& program = "kavro") {
    return RunProcess(ProcessRun(program, std::move(arguments), Directory.Path));
  }
};

TEST_F(HardeningTest, DirectoryWhereAFileBelongsIsAccessDenied) {
  const struct {
    const char* Path;  // what becomes a directory
  } cases[] = {
      {"CONFIG.TG"},
      {"DATA/FAREAS.DAT"},
      {"AREAS/DOORS.FA"},
      {"AREAS/DOORS.FAD"},  // the area of the top file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    TemporaryDirectory board;
    WriteBoard(SmallBoard(), board.Path);
    WriteWholeFile(board.Path + "/TEXT/TOPDL.ANS", kPreviousBulletin);
    const std::string path = board.Path + "/" + c.Path;
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL", "/A"}, board.Path));
    EXPECT_EQ(result.Status, 5) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Runtime error 005"), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find("Is a directory"), std::string::npos) << result.Err;
    EXPECT_EQ(ReadWholeFile(board.Path + "/TEXT/TOPDL.ANS"), kPreviousBulletin);
  }
}

TEST_F(HardeningTest, DescriptionFieldsAtTheirLimits) {
  const std::string longText(60, 'd');  // no carriage return in the first 45
  const struct {
    const char* What;
    int32_t Offset;      // of the top file's entry; -2 keeps where it was written
    uint16_t Length;     // its DescriptionLength
    int Status;
  } cases[] = {
      {"offset -1", -1, 60, 100},
      {"offset 2^31 - 1", 0x7FFFFFFF, 60, 100},
      {"length 65535", -2, 65535, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory board;
    Board fixture = SmallBoard();
    BoardFile& top = fixture.Areas[1].Files[0];
    top.Description = longText;
    if (c.Offset != -2) top.DescriptionOffset = c.Offset;
    top.DescriptionLength = c.Length;
    WriteBoard(fixture, board.Path);
    const ProcessResult result = RunProcess(ProcessRun("kavro", {"TOPDL", "/A"}, board.Path));
    ASSERT_EQ(result.Status, c.Status) << result.Out << result.Err;
    if (c.Status == 0) {
      const std::vector<std::string> rows = TableRows(ReadWholeFile(board.Path + "/TEXT/TOPDL.ANS"));
      ASSERT_EQ(rows.size(), 10u);
      EXPECT_NE(rows[0].find(RowBody("OFFLINE.ZIP", 40000, longText.substr(0, 45))), std::string::npos) << rows[0];
    } else {
      EXPECT_NE(result.Err.find("AREAS\\DOORS.FAD"), std::string::npos) << result.Err;
      EXPECT_FALSE(std::filesystem::exists(board.Path + "/TEXT/TOPDL.ANS"));
    }
  }
}

TEST_F(HardeningTest, PathsTooLongForTheHostArePathNotFound) {
  const std::string long250(250, 'T');
  const struct {
    const char* What;
    std::string TextPath;
    std::string RootName;
    int Status;
  } cases[] = {
      // TEXT\ and a last part that, with the name, is longer than a name may be
      {"TextPath of 255", "TEXT\\" + long250, "TOPDL", 3},
      {"TextPath of 255 and RootName of 200", "TEXT\\" + long250, std::string(200, 'R'), 3},
      {"RootName of 255", "TEXT\\", std::string(255, 'R'), 3},
      // the longest name the host takes is written, its temporary name cut
      {"RootName of 250", "TEXT\\", std::string(250, 'R'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TemporaryDirectory board;
    Board fixture = SmallBoard();
    fixture.TextPath = c.TextPath;
    fixture.CreateTextDirectory = false;
    WriteBoard(fixture, board.Path);
    std::filesystem::create_directories(board.Path + "/TEXT");
    const std::set<std::string> before = Entries(board.Path + "/TEXT");
    const ProcessResult result = RunProcess(ProcessRun("kavro", {c.RootName, "/A"}, board.Path));
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    if (c.Status == 0) {
      EXPECT_EQ(Entries(board.Path + "/TEXT"), std::set<std::string>{c.RootName + ".ANS"});
    } else {
      EXPECT_NE(result.Out.find("Runtime error 003"), std::string::npos) << result.Out;
      EXPECT_NE(result.Err.find("File name too long"), std::string::npos) << result.Err;
      EXPECT_EQ(Entries(board.Path + "/TEXT"), before) << "nothing is written";
      EXPECT_EQ(result.Out.find(" done."), std::string::npos);
    }
  }
}

TEST(LongPathTest, AnOverlongPartIsPathNotFoundAtEveryStep) {
  TemporaryDirectory directory;
  std::filesystem::create_directories(directory.Path + "/TEXT");
  const std::string overlong(256, 'N');
  const struct {
    const char* What;
    std::string Path;
    bool ForCreate;
  } cases[] = {
      {"last part, to create", directory.Path + "/TEXT/" + overlong, true},
      {"last part, to read", directory.Path + "/TEXT/" + overlong, false},
      {"a directory on the way", directory.Path + "/TEXT/" + overlong + "/X.ANS", true},
      {"after a part found ignoring case", directory.Path + "/text/" + overlong, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const ResolvedPath resolved = ResolveDosPath(c.Path, c.ForCreate);
    EXPECT_EQ(resolved.Code, kPathNotFound);
    EXPECT_EQ(resolved.Reason, std::strerror(ENAMETOOLONG));
  }
  EXPECT_EQ(CodeForOpenError(ENAMETOOLONG), kPathNotFound);
}

TEST_F(HardeningTest, FortyThousandAreasAndAListOfFortyThousandRecords) {
  constexpr size_t kAreas = 40000;
  constexpr unsigned kFiles = 40000;
  // Counts are a permutation of 0 to 39999, so the top ten are 39999 down.
  std::vector<BoardFile> files;
  files.reserve(kFiles);
  for (unsigned i = 0; i < kFiles; ++i) {
    const unsigned count = i * 7919 % kFiles;
    files.push_back(File("F" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(count), "File " + std::to_string(count)));
  }
  // Area 32767 is scanned first: its 50000 comes first and its 39995 before
  // the big list's equal count.
  Board board = BoardOf({Area("Empty", "EMPTY"),
                         Area("High Area", "HIGH", {File("HIGH1.ZIP", 50000, "High one"), File("HIGH2.ZIP", 39995, "High two")}),
                         Area("Big List", "BIG", std::move(files))});
  WriteBoard(board, Directory.Path);
  const auto record = [](const char* name, const char* fileName) {
    return EncodeFileAreaRecord(name, fileName, kDefaultAreaDirPath);
  };
  WriteFileBytes(At("DATA/FAREAS.DAT"),
                 AreaTableOf(kAreas, record("Empty", "EMPTY"), {{32767, record("High Area", "HIGH")}, {kAreas - 1, record("Big List", "BIG")}}));

  const ProcessResult result = Run();
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find(" Reading... Big List\n"), std::string::npos) << result.Out;
  const std::vector<std::string> rows = TableRows(ReadWholeFile(At("TEXT/TOPDL.ANS")));
  ASSERT_EQ(rows.size(), 10u);
  // The file that has a count v is number v * 7919^-1 mod 40000 (7919 * 17679 = 1 mod 40000).
  const auto big = [](unsigned count) {
    const std::string name = "F" + std::to_string(static_cast<unsigned long long>(count) * 17679 % 40000) + ".ZIP";
    return RowBody(name, count, "File " + std::to_string(count));
  };
  const std::string expected[10] = {
      RowBody("HIGH1.ZIP", 50000, "High one"), big(39999), big(39998), big(39997), big(39996),
      RowBody("HIGH2.ZIP", 39995, "High two"), big(39995), big(39994), big(39993), big(39992),
  };
  for (size_t i = 0; i < 10; ++i) EXPECT_NE(rows[i].find(expected[i]), std::string::npos) << "row " << i + 1 << ": " << rows[i];
}

// The program's own sequences on a terminal: cursor moves, SGR, clearing.
bool OnlyOwnSequences(const std::string& bytes, std::string& offending) {
  static const std::regex kOwn(R"(^\x1b\[[0-9;]*[HmJ])");
  for (size_t at = 0; (at = bytes.find('\x1b', at)) != std::string::npos; ++at) {
    if (!std::regex_search(bytes.substr(at, 24), kOwn)) {
      offending = bytes.substr(at, 24);
      return false;
    }
  }
  return true;
}

TEST_F(HardeningTest, AreaNameCannotActOnTheTerminal) {
  const std::string hostileName = "\x1b[2J\x1b]0;owned\x07" "Bell\x07";
  Board board = SmallBoard();
  board.Areas[1].AreaName = hostileName;  // the last area read stays on row 5
  WriteBoard(board, Directory.Path);
  for (const char* program : {"kavro", "velsor"}) {
    SCOPED_TRACE(program);
    int master = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    const std::string path = BuiltProgram(program);
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(Directory.Path.c_str()) != 0) _exit(126);
      char term[] = "TERM=xterm";
      char* envp[] = {term, nullptr};
      execle(path.c_str(), program, "TOPDL", "/A", nullptr, envp);
      _exit(127);
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;  // EIO: the program has ended and closed its side
      output.append(buffer, static_cast<size_t>(n));
    }
    close(master);
    EXPECT_EQ(WaitForEnd(child), 0) << output;
    std::string offending;
    EXPECT_TRUE(OnlyOwnSequences(output, offending)) << ::testing::PrintToString(offending);
    EXPECT_EQ(output.find("\x1b]"), std::string::npos);
    EXPECT_EQ(output.find('\x07'), std::string::npos);
    // The two escapes are drawn as the PC's arrow glyph.
    size_t arrows = 0;
    for (size_t at = output.find("\xE2\x86\x90"); at != std::string::npos; at = output.find("\xE2\x86\x90", at + 1)) ++arrows;
    EXPECT_EQ(arrows, 2u) << ::testing::PrintToString(output);
  }
}

// A signal that arrives while the bulletin is being written. The program is
// stopped as soon as its temporary file appears; a stop that lands after the
// rename misses the window and the run is tried again. kavro's Ctrl-Break
// ends the run before the rename, with its own status.
TEST_F(HardeningTest, SignalWhileWritingLeavesThePreviousBulletin) {
  const struct {
    const char* Program;
    int Signal;
    int Status;
  } cases[] = {
      {"kavro", SIGTERM, 128 + SIGTERM}, {"kavro", SIGHUP, 128 + SIGHUP}, {"kavro", SIGINT, 255},
      {"velsor", SIGTERM, 128 + SIGTERM}, {"velsor", SIGHUP, 128 + SIGHUP}, {"velsor", SIGINT, 128 + SIGINT},
  };
  WriteBoard(SmallBoard(), Directory.Path);
  const std::string text = At("TEXT");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + strsignal(c.Signal));
    bool hit = false;
    for (int attempt = 0; attempt < 50 && !hit; ++attempt) {
      WriteWholeFile(text + "/TOPDL.ANS", kPreviousBulletin);
      const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
      ASSERT_GE(inotify, 0);
      ASSERT_GE(inotify_add_watch(inotify, text.c_str(), IN_CREATE), 0);
      const BackgroundRun run = StartInBackground(c.Program, {"TOPDL"}, Directory.Path);
      const bool created = AwaitEvent(inotify, ".TOPDL.ANS.", std::chrono::seconds(20));
      close(inotify);
      ASSERT_TRUE(created) << "no temporary file appeared";
      kill(run.Pid, SIGSTOP);
      int status = 0;
      waitpid(run.Pid, &status, WUNTRACED);
      if (WIFSTOPPED(status) && Entries(text).size() == 2) {
        hit = true;
        kill(run.Pid, c.Signal);
        kill(run.Pid, SIGCONT);
        EXPECT_EQ(WaitForEnd(run.Pid), c.Status);
        EXPECT_EQ(Entries(text), std::set<std::string>{"TOPDL.ANS"}) << "the temporary file is removed";
        EXPECT_EQ(ReadWholeFile(text + "/TOPDL.ANS"), kPreviousBulletin);
      } else if (WIFSTOPPED(status)) {
        kill(run.Pid, SIGCONT);
        WaitForEnd(run.Pid);
      }
    }
    EXPECT_TRUE(hit) << "no attempt stopped the program while it wrote";
  }
}

TEST_F(HardeningTest, CtrlBreakDuringALongScan) {
  // Every one of the areas shares one list of 500 files, so each shows its
  // name on row 5 and the whole scan would take seconds.
  constexpr size_t kAreas = 40000;
  std::vector<BoardFile> files;
  for (int i = 0; i < 500; ++i) files.push_back(File("BUSY" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(i), "Busy"));
  WriteBoard(BoardOf({Area("Busy Area", "BUSY", std::move(files))}), Directory.Path);
  WriteFileBytes(At("DATA/FAREAS.DAT"), AreaTableOf(kAreas, EncodeFileAreaRecord("Busy Area", "BUSY", kDefaultAreaDirPath), {}));
  WriteWholeFile(At("TEXT/TOPDL.ANS"), kPreviousBulletin);

  const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(inotify, 0);
  ASSERT_GE(inotify_add_watch(inotify, At("AREAS").c_str(), IN_OPEN), 0);
  const BackgroundRun run = StartInBackground("kavro", {"TOPDL"}, Directory.Path);
  const bool scanning = AwaitEvent(inotify, "BUSY.FA", std::chrono::seconds(20));
  close(inotify);
  ASSERT_TRUE(scanning);
  kill(run.Pid, SIGINT);
  EXPECT_EQ(WaitForEnd(run.Pid), 255);
  const std::string transcript = ReadWholeFile(run.OutPath);
  EXPECT_NE(transcript.find("^C\n"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("Writing"), std::string::npos) << "the scan was cut short";
  EXPECT_EQ(transcript.find("Elapsed"), std::string::npos);
  EXPECT_EQ(Entries(At("TEXT")), std::set<std::string>{"TOPDL.ANS"});
  EXPECT_EQ(ReadWholeFile(At("TEXT/TOPDL.ANS")), kPreviousBulletin);
}

// Found by the viewer's fuzz target: the file name became the page's <title>
// byte for byte, so a name in CP437 or one holding a control character gave a
// document that is not the UTF-8 it declares.
TEST(ViewerTitleTest, FileNameBecomesUtf8TextWithoutControls) {
  const std::string html = PageHtml(ReadBulletinPage("~SC\r\nhello\r\n"), "CAF\x90\x05.ANS");
  const std::string title = html.substr(html.find("<title>"), html.find("</title>") - html.find("<title>"));
  EXPECT_EQ(title.find('\x05'), std::string::npos) << ::testing::PrintToString(title);
  EXPECT_EQ(title.find('\x90'), std::string::npos) << "a lone byte 0x90 is no UTF-8";
  EXPECT_NE(PageHtml(ReadBulletinPage("x\r\n"), "Caf\xC3\xA9.ANS").find("<title>Caf\xC3\xA9.ANS</title>"),
            std::string::npos) << "a UTF-8 name stays as it is";
}

}  // namespace
