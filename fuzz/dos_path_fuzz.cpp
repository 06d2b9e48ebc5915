// The DOS path look-up over a file system in memory that the input lays
// out, one line each: names on disk, drive variables and stored paths to
// look up. Whatever a run has learnt, every answer is the one that a fresh
// look-up gives, and a path found (not for creation) is there.
//
// A line is a kind letter, one byte the target skips (a blank, say), then
// its text:
//   D path         a directory on disk (and the directories on its way)
//   F path         a file on disk
//   L path>target  a link at path to the directory target
//   U path         a directory whose names cannot be read
//   V Xvalue       drive X stands for value (as KAVRO_DRIVE_X=value)
//   N number       the longest host path the look-up takes (else 4096)
//   R stored       look the stored path up
//   C stored       look it up for a file to be made
//   S stored       the stored path as spelled (SpelledDosPath)
//   A              list ahead for the stored paths so far
// Disk paths separate with '/' and start at the top of the file system.
#include "platform/dos_path_resolver.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The longest name and path a Linux host takes.
constexpr size_t kNameMax = 255;
constexpr size_t kPathMax = 4096;
// Bounds that keep one input quick.
constexpr size_t kMaxNodes = 256;
constexpr size_t kMaxLookUps = 48;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Directories, files and links to directories, whose names match only as
// spelled, with "." and ".." as on a POSIX host (".." of a directory
// reached through a link is its own parent's), and the drive variables.
class MemoryDirectories final : public HostDirectories {
 public:
  MemoryDirectories() : Nodes(1) {}

  void Add(std::string_view path, bool directory) {
    const int at = MakeParent(path);
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (at < 0 || !Creatable(name) || Nodes[at].Children.count(std::string(name)) != 0) return;
    Place(at, name, directory ? Node::Directory : Node::File, -1);
  }
  void AddLink(std::string_view path, std::string_view target) {
    int found = 0;
    const int at = MakeParent(path);
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (at < 0 || !Creatable(name) || Nodes[at].Children.count(std::string(name)) != 0) return;
    if (Walk(target, true, found) != 0 || Nodes[found].What != Node::Directory) return;
    Place(at, name, Node::Link, found);
  }
  void Lock(std::string_view path) {
    int found = 0;
    if (Walk(path, true, found) == 0 && Nodes[found].What == Node::Directory) Nodes[found].Unlistable = true;
  }
  // Sets drive X's variable (X a letter in either case); as in the
  // environment, its value ends at a zero byte.
  void MapDrive(char letter, std::string_view value) {
    Drives[static_cast<size_t>((letter & ~0x20) - 'A')] = std::string(value.substr(0, value.find('\0')));
  }

  DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) override {
    DirectoryListing listing;
    int found = 0;
    listing.Error = Walk(hostPath, true, found);
    if (listing.Error == 0 && Nodes[found].What != Node::Directory) listing.Error = ENOTDIR;
    if (listing.Error == 0 && Nodes[found].Unlistable) listing.Error = EACCES;
    if (listing.Error != 0) return listing;
    listing.Identity = {7, static_cast<uint64_t>(found)};
    if (listedBefore(listing.Identity)) {
      listing.ListedBefore = true;
      return listing;
    }
    // Backwards: the look-up must not rely on the host's order.
    for (auto child = Nodes[found].Children.rbegin(); child != Nodes[found].Children.rend(); ++child)
      listing.Names += child->first + '\0';
    return listing;
  }

  int Exists(const std::string& hostPath) override {
    int found = 0;
    return Walk(hostPath, false, found);
  }

  std::string DriveVariable(char letter) override {
    return letter >= 'A' && letter <= 'Z' ? Drives[static_cast<size_t>(letter - 'A')] : std::string();
  }

 private:
  struct Node {
    enum Kind { Directory, File, Link } What = Directory;
    int Parent = 0;
    int Target = -1;  // a link's directory
    bool Unlistable = false;
    std::map<std::string, int> Children;
  };

  static bool Creatable(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= kNameMax &&
           name.find('\0') == std::string_view::npos;
  }

  int Place(int parent, std::string_view name, Node::Kind kind, int target) {
    if (Nodes.size() >= kMaxNodes) return -1;
    Node node;
    node.What = kind;
    node.Parent = parent;
    node.Target = target;
    Nodes.push_back(node);
    const int made = static_cast<int>(Nodes.size() - 1);
    Nodes[parent].Children[std::string(name)] = made;
    return made;
  }

  // The directory that the path's last name goes into, made where missing;
  // -1 where a name on the way is a file or cannot be made.
  int MakeParent(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return 0;
    int at = 0;
    for (std::string_view name : Split(path.substr(0, slash), '/')) {
      if (name.empty() || name == ".") continue;
      if (!Creatable(name)) return -1;
      const auto child = Nodes[at].Children.find(std::string(name));
      int next = child == Nodes[at].Children.end() ? Place(at, name, Node::Directory, -1) : child->second;
      if (next >= 0 && Nodes[next].What == Node::Link) next = Nodes[next].Target;
      if (next < 0 || Nodes[next].What != Node::Directory) return -1;
      at = next;
    }
    return at;
  }

  // Follows the path from the top: 0 with the node found, else the errno.
  // A link at the end is followed only with follow.
  int Walk(std::string_view path, bool follow, int& found) const {
    if (path.size() >= kPathMax) return ENAMETOOLONG;
    found = 0;
    const std::vector<std::string_view> names = Split(path, '/');
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string_view name = names[i];
      if (Nodes[found].What != Node::Directory) return ENOTDIR;
      if (name.size() > kNameMax) return ENAMETOOLONG;
      if (name.empty() || name == ".") continue;
      if (name == "..") {
        found = Nodes[found].Parent;
        continue;
      }
      const auto child = Nodes[found].Children.find(std::string(name));
      if (child == Nodes[found].Children.end()) return ENOENT;
      found = child->second;
      if (Nodes[found].What == Node::Link && (follow || i + 1 < names.size())) found = Nodes[found].Target;
    }
    return 0;
  }

  std::vector<Node> Nodes;
  std::array<std::string, 26> Drives;
};

struct LookUp {
  char Kind;  // 'R', 'C' or 'S'
  std::string Stored;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

bool SameAnswer(const ResolvedPath& a, const ResolvedPath& b) { return a.Code == b.Code && a.HostPath == b.HostPath; }

// Whether the stored path names each of its parts (no "." or "..") and
// ends with a name: then the host path that it is found at must be there.
bool NamesEachPart(std::string_view stored) {
  if (stored.size() >= 2 && stored[1] == ':') stored.remove_prefix(2);
  if (stored.empty() || stored.back() == '\\' || stored.back() == '/') return false;
  size_t begin = 0;
  for (size_t i = 0; i <= stored.size(); ++i) {
    if (i < stored.size() && stored[i] != '\\' && stored[i] != '/') continue;
    const std::string_view part = stored.substr(begin, i - begin);
    if (part == "." || part == "..") return false;
    begin = i + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryDirectories disk;
  size_t longestPath = kPathMax;
  // The look-ups in their order, with the listing ahead between them (an
  // empty Stored with Kind 'A').
  std::vector<LookUp> steps;
  size_t lookUps = 0;
  for (std::string_view line : Split({reinterpret_cast<const char*>(data), size}, '\n')) {
    if (line.empty()) continue;
    const char kind = line[0];
    const std::string_view text = line.size() > 2 ? line.substr(2) : std::string_view();
    switch (kind) {
      case 'D': disk.Add(text, true); break;
      case 'F': disk.Add(text, false); break;
      case 'U': disk.Lock(text); break;
      case 'L': {
        const size_t arrow = text.find('>');
        if (arrow != std::string_view::npos) disk.AddLink(text.substr(0, arrow), text.substr(arrow + 1));
        break;
      }
      case 'V':
        if (!text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
          disk.MapDrive(text[0], text.substr(1));
        break;
      case 'N': {
        size_t value = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
        if (read.ec == std::errc() && value > 0 && value <= kPathMax) longestPath = value;
        break;
      }
      case 'R': case 'C': case 'S':
        if (lookUps++ < kMaxLookUps) steps.push_back({kind, std::string(text)});
        break;
      case 'A': steps.push_back({'A', {}}); break;
      default: break;
    }
  }

  // The run's look-up, learning as it goes: its answers twice over (fresh,
  // then full of what it learnt) are each a fresh look-up's.
  DosPathResolver learning(disk, longestPath);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::string> storedSoFar;
    for (const LookUp& step : steps) {
      if (step.Kind == 'A') {
        learning.DirectoriesAhead(storedSoFar);
        continue;
      }
      storedSoFar.push_back(step.Stored);
      DosPathResolver fresh(disk, longestPath);
      if (step.Kind == 'S') {
        // As spelled, or where the run learnt that it leads nowhere the
        // path found instead.
        const ResolvedPath spelled = learning.Spelled(step.Stored);
        const ResolvedPath asSpelled = fresh.Spelled(step.Stored);
        Check(spelled.Code == asSpelled.Code);
        if (spelled.HostPath != asSpelled.HostPath) {
          const ResolvedPath found = fresh.Resolve(step.Stored, false);
          Check(found.Code == 0 && spelled.HostPath == found.HostPath);
        }
        continue;
      }
      const bool forCreate = step.Kind == 'C';
      const ResolvedPath answer = learning.Resolve(step.Stored, forCreate);
      Check(SameAnswer(answer, fresh.Resolve(step.Stored, forCreate)));
      if (answer.Code == 0 && !forCreate && NamesEachPart(step.Stored)) Check(disk.Exists(answer.HostPath) == 0);
    }
  }
  return 0;
}
