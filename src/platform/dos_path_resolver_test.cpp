// The look-up's rule over a file system in memory: every answer the same
// with what it learnt fresh or full and in either order.
#include "platform/dos_path_resolver.h"

#include "platform/fatal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

// A tree of directories, files and links to directories in memory, whose
// names match only as spelled, as on a POSIX host. Host paths are relative
// to its top directory ("." is the top).
class FakeDirectories final : public HostDirectories {
 public:
  FakeDirectories() : Directories(1) {}

  /// Makes the file and the directories on its way.
  void AddFile(const std::string& path) { Make(path, false); }
  void AddDirectory(const std::string& path) { Make(path, true); }
  /// A link at `path` to the directory `target` (a host path).
  void AddLink(const std::string& path, const std::string& target) {
    const size_t slash = path.rfind('/');
    const int parent = slash == std::string::npos ? 0 : DirectoryAt(path.substr(0, slash));
    Directories[parent].Children[path.substr(slash + 1)] = {Kind::Link, DirectoryAt(target)};
  }
  /// A directory whose names cannot be read (searching it still works).
  void Lock(const std::string& path) { Directories[DirectoryAt(path)].Unlistable = true; }
  /// Whether any directory had its names read more than once since the
  /// last ForgetListings.
  bool AnyListedTwice() const {
    return std::any_of(Directories.begin(), Directories.end(), [](const Directory& d) { return d.Listings > 1; });
  }
  void ForgetListings() {
    for (Directory& directory : Directories) directory.Listings = 0;
  }

  DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) override {
    DirectoryListing listing;
    int directory = 0;
    listing.Error = Walk(hostPath, true, directory);
    if (listing.Error == 0 && directory < 0) listing.Error = ENOTDIR;
    if (listing.Error == 0 && Directories[directory].Unlistable) listing.Error = EACCES;
    if (listing.Error != 0) return listing;
    listing.Identity = {1, static_cast<uint64_t>(directory)};
    if (listedBefore(listing.Identity)) {
      listing.ListedBefore = true;
      return listing;
    }
    ++Directories[directory].Listings;
    // Backwards: the look-up must not rely on the host's order.
    for (auto child = Directories[directory].Children.rbegin(); child != Directories[directory].Children.rend(); ++child)
      listing.Names += child->first + '\0';
    return listing;
  }

  int Exists(const std::string& hostPath) override {
    int found = 0;
    return Walk(hostPath, false, found);
  }

  /// Maps the drive (an upper-case letter) to the host directory, as its
  /// drive variable would.
  void MapDrive(char letter, const std::string& directory) { Drives[letter] = directory; }
  std::string DriveVariable(char letter) override {
    const auto drive = Drives.find(letter);
    return drive == Drives.end() ? std::string() : drive->second;
  }

 private:
  enum class Kind { File, Directory, Link };
  struct Child {
    Kind What = Kind::File;
    int Target = 0;  // the directory, for a directory or a link
  };
  struct Directory {
    std::map<std::string, Child> Children;
    bool Unlistable = false;
    int Listings = 0;
  };
  std::map<char, std::string> Drives;

  // Follows the path: 0 with the directory found (-1 for a file), else
  // the errno. A link at the end is followed only with `follow`.
  int Walk(const std::string& path, bool follow, int& found) const {
    found = 0;
    size_t begin = 0;
    while (begin <= path.size()) {
      const size_t end = std::min(path.find('/', begin), path.size());
      const std::string name = path.substr(begin, end - begin);
      const bool last = end == path.size();
      begin = end + 1;
      if (name.empty() || name == ".") continue;
      if (found < 0) return ENOTDIR;
      const auto child = Directories[found].Children.find(name);
      if (child == Directories[found].Children.end()) return ENOENT;
      if (child->second.What == Kind::File) {
        found = -1;
      } else if (child->second.What == Kind::Link && last && !follow) {
        found = -1;  // the link itself
      } else {
        found = child->second.Target;
      }
    }
    return 0;
  }

  int DirectoryAt(const std::string& path) const {
    int found = 0;
    EXPECT_EQ(Walk(path, true, found), 0) << path;
    return found;
  }

  void Make(const std::string& path, bool directory) {
    int at = 0;
    size_t begin = 0;
    for (;;) {
      const size_t end = path.find('/', begin);
      const std::string name = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      if (end == std::string::npos && !directory) {
        Directories[at].Children[name] = {Kind::File, 0};
        return;
      }
      auto child = Directories[at].Children.find(name);
      if (child == Directories[at].Children.end()) {
        Directories.emplace_back();
        child = Directories[at].Children.emplace(name, Child{Kind::Directory, static_cast<int>(Directories.size() - 1)}).first;
      }
      at = child->second.Target;
      if (end == std::string::npos) return;
      begin = end + 1;
    }
  }

  std::vector<Directory> Directories;
};

struct PathCase {
  const char* Stored;
  bool ForCreate;
  int Code;
  const char* Host;  // the host path expected, where checked
};

constexpr size_t kLongestPath = 4096;

// The cases resolved with what was learnt fresh, then full from the first
// pass, forwards and backwards (a new resolver for each order, as a run
// starts afresh); with listedOnce, no directory is listed twice in a run.
void ResolveInEveryOrder(FakeDirectories& fake, const std::vector<PathCase>& cases, bool listedOnce = false) {
  for (const bool backwards : {false, true}) {
    std::vector<PathCase> order = cases;
    if (backwards) std::reverse(order.begin(), order.end());
    fake.ForgetListings();
    DosPathResolver resolver(fake, kLongestPath);
    for (const char* pass : {"fresh", "full"}) {
      SCOPED_TRACE(std::string(pass) + (backwards ? ", backwards" : ", forwards"));
      for (const PathCase& c : order) {
        const ResolvedPath resolved = resolver.Resolve(c.Stored, c.ForCreate);
        EXPECT_EQ(resolved.Code, c.Code) << c.Stored;
        if (c.Host) {
          EXPECT_EQ(resolved.HostPath, c.Host) << c.Stored;
        }
      }
    }
    if (listedOnce) {
      EXPECT_FALSE(fake.AnyListedTwice()) << (backwards ? "backwards" : "forwards");
    }
  }
}

TEST(DosPathResolver, NamesThatDifferOnlyInCase) {
  FakeDirectories fake;
  for (const char* name : {"three/Games.FA", "three/GAMES.fa", "three/games.fa", "two/Twin.fa", "two/TWIN.fa",
                           "Only/ONE.FA"})
    fake.AddFile(name);
  ResolveInEveryOrder(fake, {
      {"THREE\\gaMES.FA", false, 0, "three/GAMES.fa"},  // of three, the first in byte order
      {"THREE\\Games.FA", false, 0, "three/Games.FA"},  // else the one as spelled
      {"THREE\\games.fa", false, 0, "three/games.fa"},
      {"THREE\\GAMES.FA", true, 0, "three/GAMES.fa"},   // creation reuses the first match
      {"two\\twin.FA", false, 0, "two/TWIN.fa"},        // of two
      {"two\\Twin.fa", false, 0, "two/Twin.fa"},
      {"ONLY\\one.fa", false, 0, "Only/ONE.FA"},        // one, in another case at each level
      {"ONLY\\one.fa\\X", false, kPathNotFound, nullptr},  // a file used as a directory
      {"ONLY\\NEW.FA", true, 0, "Only/NEW.FA"},          // no match: the name as spelled
  });
}

TEST(DosPathResolver, SiblingsThatShareAPrefixAndDrives) {
  FakeDirectories fake;
  fake.AddFile("board/bbs/Data/F.DAT");
  fake.AddFile("board/bbs/DataX/F.DAT");
  fake.AddFile("board/bbs/Data/X/F.DAT");
  fake.AddFile("board/bbs/Dat/F.DAT");
  fake.MapDrive('C', "board");
  ResolveInEveryOrder(fake, {
      {"C:\\BBS\\DATA\\F.DAT", false, 0, "board/bbs/Data/F.DAT"},
      {"C:\\BBS\\DATAX\\F.DAT", false, 0, "board/bbs/DataX/F.DAT"},  // "DATA" is no part of "DATAX"
      {"C:\\BBS\\DATA\\X\\F.DAT", false, 0, "board/bbs/Data/X/F.DAT"},  // and "DATA\X" none of "DATAX"
      {"C:\\BBS\\DAT\\F.DAT", false, 0, "board/bbs/Dat/F.DAT"},       // nor "DATA" of "DAT"
      {"C:bbs/data/F.DAT", false, 0, "board/bbs/Data/F.DAT"},          // slashes, no separator after the drive
      {"C:\\BBS\\DATAY\\F.DAT", false, kPathNotFound, "board/bbs/DATAY"},  // a directory on the way missing
      {"C:\\BBS\\DATAX\\G.DAT", false, kFileNotFound, "board/bbs/DataX/G.DAT"},  // the last part missing
      {"D:\\BBS\\F.DAT", false, kPathNotFound, ""},                    // a drive not mapped
  });
}

TEST(DosPathResolver, ADriveThatIsNoLetterIsARelativeName) {
  FakeDirectories fake;
  for (const char* name : {"1:/X", "[:/X", "@:/X", "board/X"}) fake.AddFile(name);
  // Every drive mapped: a colon after anything but a letter must still not
  // read as a drive.
  for (char letter = 'A'; letter <= 'Z'; ++letter) fake.MapDrive(letter, "board");
  ResolveInEveryOrder(fake, {
      {"1:\\X", false, 0, "1:/X"},  // a digit
      {"[:\\X", false, 0, "[:/X"},  // the byte after Z
      {"@:\\X", false, 0, "@:/X"},  // the byte before A
      {"c:\\X", false, 0, "board/X"},  // a letter in either case is a drive
  });
}

// "." is the directory that the path has reached; at the start of a
// relative path the host path does not spell it.
TEST(DosPathResolver, DotPartsLeadNowhereElse) {
  FakeDirectories fake;
  fake.AddFile("text/A.ANS");
  fake.AddFile("data/F.DAT");
  ResolveInEveryOrder(fake, {
      {".\\TEXT\\A.ANS", false, 0, "text/A.ANS"},
      {".\\DATA\\F.DAT", false, 0, "data/F.DAT"},     // shares only ".\\" with the path before
      {".\\.\\data\\F.DAT", false, 0, "data/F.DAT"},
      {"DATA\\.\\F.DAT", false, 0, "data/./F.DAT"},   // "." further on stays in the host path
      {".\\TEXTS\\A.ANS", false, kPathNotFound, "TEXTS"},
  });
}

TEST(DosPathResolver, ANameMadeDuringTheRunIsFoundLater) {
  FakeDirectories fake;
  fake.AddFile("text/Old.ans");
  DosPathResolver resolver(fake, kLongestPath);
  EXPECT_EQ(resolver.Resolve("TEXT\\NEW.ANS", false).Code, kFileNotFound);  // the directory is listed now
  EXPECT_EQ(resolver.Resolve("TEXT\\New.ans", true).HostPath, "text/New.ans");
  fake.AddFile("text/New.ans");
  EXPECT_EQ(resolver.Resolve("TEXT\\NEW.ANS", false).HostPath, "text/New.ans");
  EXPECT_EQ(resolver.Resolve("TEXT\\OLD.ANS", false).HostPath, "text/Old.ans");
  // Made by someone else after the listing, spelled as stored: found all the same.
  fake.AddFile("text/LATE.ANS");
  EXPECT_EQ(resolver.Resolve("TEXT\\LATE.ANS", false).HostPath, "text/LATE.ANS");
  // The spelled path is known to lead nowhere ("TEXT" is "text"): the
  // first attempt goes where the look-up leads.
  EXPECT_EQ(resolver.Spelled("TEXT\\LATE.ANS").HostPath, "text/LATE.ANS");
}

TEST(DosPathResolver, ADirectoryThatCannotBeListedIsStillSearched) {
  FakeDirectories fake;
  fake.AddFile("locked/Exact.FA");
  fake.AddFile("locked/CAPS.FA");
  fake.Lock("locked");
  ResolveInEveryOrder(fake, {
      {"LOCKED\\Exact.FA", false, 0, "locked/Exact.FA"},  // spelled as on the host: found
      {"LOCKED\\EXACT.FA", false, kAccessDenied, "locked/EXACT.FA"},  // another case needs the listing
      {"LOCKED\\caps.fa", false, 0, "locked/CAPS.FA"},  // but capitals come first of every case: found
      {"LOCKED\\Exact.FA\\", false, 0, "locked/Exact.FA/"},
  });
  DosPathResolver resolver(fake, kLongestPath);
  EXPECT_EQ(resolver.Resolve("LOCKED\\EXACT.FA", false).Reason, "locked: cannot list it: " + SystemErrorText(EACCES));
}

TEST(DosPathResolver, ADirectoryReachedThroughALinkLoopIsListedOnce) {
  FakeDirectories fake;
  fake.AddFile("d/F.FA");
  fake.AddLink("d/l", "d");
  std::vector<PathCase> cases;
  std::vector<std::string> stored(1, "D\\"), hosts(1, "d/");
  for (int level = 1; level < 8; ++level) {
    stored.push_back(stored.back() + "L\\");
    hosts.push_back(hosts.back() + "l/");
  }
  for (size_t i = 0; i < stored.size(); ++i) {
    stored[i] += "f.fa";
    hosts[i] += "F.FA";
    cases.push_back({stored[i].c_str(), false, 0, hosts[i].c_str()});  // one level more round the loop each
  }
  ResolveInEveryOrder(fake, cases, true);
}

TEST(DosPathResolver, DirectoriesAheadAreTheUnlistedOnesOnTheWay) {
  FakeDirectories fake;
  for (const char* name : {"files/a1/A1.FA", "files/a2/A2.FA", "files/a3/A3.FA"}) fake.AddFile(name);
  DosPathResolver resolver(fake, kLongestPath);
  EXPECT_EQ(resolver.Resolve("FILES\\A1\\A1.FA", false).HostPath, "files/a1/A1.FA");
  EXPECT_TRUE(resolver.ListsOtherCase());
  const std::vector<std::string> paths = {"FILES\\A1\\A1.FA", "FILES\\A2\\A2.FA", "FILES\\A3\\A3.FA",
                                          "FILES\\GONE\\X.FA"};
  EXPECT_EQ(resolver.DirectoriesAhead(paths), (std::vector<std::string>{"files/a2", "files/a3"}));
  EXPECT_TRUE(resolver.DirectoriesAhead(paths).empty()) << "each asked for once";
  EXPECT_FALSE(resolver.ListsOtherCase());
}

}  // namespace
