// Names made below a held directory: a link where a name goes is refused
// and its target left alone, also when the link comes after the check.
#include "platform/confined_files.h"

#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Makes a symbolic link; false where the host cannot (the Windows C++
// library makes none).
bool MadeLink(const fs::path& target, const fs::path& link, bool directory) {
  std::error_code error;
  if (directory)
    fs::create_directory_symlink(target, link, error);
  else
    fs::create_symlink(target, link, error);
  return !error;
}

std::string Joined(const std::string& directory, const std::string& name) { return (fs::path(directory) / name).string(); }

TEST(ConfinedFiles, ALinkWhereANameGoesIsRefusedAndItsTargetLeftAlone) {
  TemporaryDirectory directory;
  const std::string board = Joined(directory.Path, "board");
  const std::string victim = Joined(directory.Path, "victim");
  fs::create_directories(board);
  fs::create_directories(victim);
  WriteWholeFile(Joined(victim, "cfg"), "secret");
  fs::create_directory(Joined(board, "REAL"));
  struct Case {
    const char* Name;
    const char* Target;  // in the victim's directory
    bool Directory;      // the name is made as a directory
  } cases[] = {
      {"CONFIG.TG", "cfg", false},  // a link to a file
      {"NEW.FA", "new", false},     // a link to nothing yet: not made through it
      {"DATA", "", true},           // a link to a directory
      {"FILES", "gone", true},      // a link to no directory
  };
  HeldDirectory held;
  ASSERT_EQ(HoldDirectory(board, held), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!MadeLink(Joined(victim, c.Target), Joined(board, c.Name), c.Directory))
      GTEST_SKIP() << "this host makes no symbolic links here";
    int error = 0;
    EXPECT_EQ(KindAtPath(Joined(board, c.Name), error), NameKind::Link);
    if (c.Directory) {
      HeldDirectory below;
      EXPECT_EQ(HoldSubdirectory(held, c.Name, below), kLinkInTheWay);
    } else {
      ConfinedFile file;
      EXPECT_EQ(file.Create(held, c.Name), kLinkInTheWay);
    }
  }
  EXPECT_EQ(ReadWholeFile(Joined(victim, "cfg")), "secret");
  EXPECT_EQ(Entries(victim), std::set<std::string>{"cfg"});
  int error = 0;
  EXPECT_EQ(KindAtPath(Joined(board, "REAL"), error), NameKind::Directory);
  EXPECT_EQ(KindAtPath(Joined(board, "NONE/X"), error), NameKind::Missing);
  EXPECT_EQ(error, 0);
}

// A file made anew: what was linked to the old one keeps the old bytes; a
// directory in its place is refused.
TEST(ConfinedFiles, AFileIsMadeNewAndADirectoryInItsPlaceIsRefused) {
  TemporaryDirectory directory;
  const std::string old = Joined(directory.Path, "CONFIG.TG");
  WriteWholeFile(old, "old board");
  std::error_code linked;
  fs::create_hard_link(old, Joined(directory.Path, "elsewhere"), linked);
  fs::create_directory(Joined(directory.Path, "TEXT"));
  HeldDirectory held;
  ASSERT_EQ(HoldDirectory(directory.Path, held), 0);

  ConfinedFile file;
  ASSERT_EQ(file.Create(held, "CONFIG.TG"), 0);
  EXPECT_EQ(file.Write("new board"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadWholeFile(old), "new board");
  if (!linked) {
    EXPECT_EQ(ReadWholeFile(Joined(directory.Path, "elsewhere")), "old board");
  }

  ConfinedFile inTheWay;
  const int error = inTheWay.Create(held, "TEXT");
  EXPECT_NE(error, 0);
  EXPECT_NE(error, kLinkInTheWay);
  EXPECT_TRUE(fs::is_directory(Joined(directory.Path, "TEXT")));
}

// A held directory whose name is given to a link afterwards: what is made
// in it stays in it. (Windows refuses to rename a held directory at all.)
TEST(ConfinedFiles, ADirectoryReplacedByALinkAfterItWasHeldKeepsItsFiles) {
  TemporaryDirectory directory;
  const std::string victim = Joined(directory.Path, "victim");
  fs::create_directory(victim);
  HeldDirectory board;
  ASSERT_EQ(HoldDirectory(directory.Path, board), 0);
  HeldDirectory main;
  ASSERT_EQ(HoldSubdirectory(board, "BBS", main), 0);
  EXPECT_EQ(HoldSubdirectory(board, "BBS", main), 0);  // made already: held again

  std::error_code moved;
  fs::rename(Joined(directory.Path, "BBS"), Joined(directory.Path, "moved"), moved);
  if (moved) {
    SUCCEED() << "the held directory cannot be renamed: " << moved.message();
  } else if (!MadeLink(victim, Joined(directory.Path, "BBS"), true)) {
    GTEST_SKIP() << "this host makes no symbolic links here";
  }
  ConfinedFile file;
  ASSERT_EQ(file.Create(main, "CONFIG.TG"), 0);
  EXPECT_EQ(file.Write("board"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(Entries(victim), std::set<std::string>{});
  EXPECT_EQ(ReadWholeFile(Joined(directory.Path, moved ? "BBS/CONFIG.TG" : "moved/CONFIG.TG")), "board");
}

}  // namespace
