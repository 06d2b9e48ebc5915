// The look-up of DOS paths over the host's directories.
//
// A board copied from a FAT drive often has its names in another case than
// the stored paths spell them, so that every open misses the spelled name.
// The look-up then learns, for the rest of the run, the entries of each
// directory it had to list, the directories below them that it went into,
// and where the last stored directory led.
#include "platform/dos_path_resolver.h"

#include "platform/drive_hints.h"
#include "platform/fatal.h"
#include "platform/messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Each byte's ASCII upper-case form.
constexpr std::array<unsigned char, 256> kFolded = [] {
  std::array<unsigned char, 256> folded{};
  for (size_t i = 0; i < folded.size(); ++i)
    folded[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
  return folded;
}();

// Orders names by their ASCII upper-case form: names equal ignoring case
// compare equal.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = kFolded[static_cast<unsigned char>(a[i])];
    const unsigned char y = kFolded[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

constexpr uint32_t kNone = UINT32_MAX;

// An entry of a listed directory.
struct DirectoryEntry {
  uint64_t Key = 0;        // FoldedKey of its name
  uint32_t Name = 0;       // offset of its name in PathCache::Names
  uint32_t Directory = 0;  // its node once a look-up went into it, else 0
  uint8_t Length = 0;      // of its name (a name has at most 255 bytes)
};

// The first 8 bytes of a name in upper case as one number, the first byte
// highest: names whose keys differ compare as their keys do (CompareFolded),
// so that most comparisons of a sort or a search take one step.
uint64_t FoldedKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < name.size() ? kFolded[static_cast<unsigned char>(name[i])] : 0);
  return key;
}

// A host directory that a look-up went into.
struct DirectoryNode {
  uint32_t FirstEntry = 0;  // its entries, by folded name, then as spelled
  uint32_t EntryCount = 0;
  bool Listed = false;
  int ListError = 0;        // errno of a listing that failed
  uint8_t Probes = 0;       // names looked up in it without listing it
  bool OtherCase = false;   // reached through a name spelled otherwise on the host
  bool AskedAhead = false;  // its listing was asked for ahead
};

// A part of a resolved stored directory: where it ends in the stored path
// and in the host path, and the node of the directory it names.
struct ResolvedPart {
  size_t StoredEnd = 0;
  size_t HostEnd = 0;
  uint32_t Node = 0;
};

// The host directory that a stored path is relative to, and the rest.
struct PathStart {
  std::string_view Base;  // ".", "/" or a drive's directory
  std::string_view Rest;  // without the separators that lead it
  char Drive = 0;         // the drive letter (upper case), 0 if none
};

std::string Join(std::string_view directory, std::string_view name) {
  if (directory == ".") return std::string(name);
  std::string joined;
  joined.reserve(directory.size() + 1 + name.size());
  joined = directory;
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

ResolvedPath PathResult(std::string hostPath, int code, std::string reason = {}) {
  ResolvedPath result;
  result.HostPath = std::move(hostPath);
  result.Code = code;
  result.Reason = std::move(reason);
  return result;
}

ResolvedPath Found(std::string hostPath) { return PathResult(std::move(hostPath), 0); }

ResolvedPath UnmappedDrive(std::string_view path) { return PathResult({}, kPathNotFound, UnmappedDriveReason(path[0])); }

// A directory that could not be listed: the drive variable when it is the
// drive's own directory, with the reason in words.
ResolvedPath ListingFailure(std::string candidate, const std::string& directory, const PathStart& start, int error) {
  const bool drive = start.Drive != 0 && directory == start.Base;
  std::string reason = drive ? std::string("KAVRO_DRIVE_") + start.Drive + "=" + ShownHostPath(start.Base)
                             : ShownHostPath(directory);
  if (error == ENOENT)
    reason += ": no such directory";
  else if (error == ENOTDIR)
    reason += ": not a directory";
  else
    reason += ": cannot list it: " + SystemErrorText(error);
  const int code = error == ENOENT ? kPathNotFound : CodeForOpenError(error);
  return PathResult(std::move(candidate), code, std::move(reason));
}

// One part of a path looked up in a host directory.
struct PartLookup {
  std::string HostPath;   // the part as found, or as spelled when missing
  uint32_t Entry = kNone; // the listed entry that it was found as
  bool Missing = false;
  std::optional<ResolvedPath> Failed;  // the look-up itself failed
};

// Names looked up one by one in a directory before it is listed instead.
constexpr uint8_t kProbesBeforeListing = 8;

// Calls visit(part) for each non-empty part between the separators, until
// it returns false.
template <typename Visit>
void ForEachPart(std::string_view parts, Visit visit) {
  size_t begin = 0;
  for (size_t i = 0; i <= parts.size(); ++i) {
    if (i < parts.size() && !IsSeparator(parts[i])) continue;
    if (i > begin && !visit(parts.substr(begin, i - begin))) return;
    begin = i + 1;
  }
}

// The node whose listing holds a listed directory's entries, by the
// directory's identity: the listed directories in one vector and a table
// of their places (open addressing), so that a board of many thousand
// directories makes no allocation per directory.
class NodesByIdentity {
 public:
  /// The node listed for the identity, 0 if none.
  uint32_t Find(const DirectoryIdentity& identity) const {
    if (Slots.empty()) return 0;
    const uint32_t device = DeviceNumber(identity.Device);
    for (size_t at = Start(identity); Slots[at] != kEmpty; at = Next(at)) {
      const Member& member = Members[Slots[at] - 1];
      if (member.Node != 0 && member.Inode == identity.Inode && member.Device == device) return member.Node;
    }
    return 0;
  }
  /// Adds the node as the one listed for the identity (none is yet).
  void Add(const DirectoryIdentity& identity, uint32_t node) {
    const uint32_t device = DeviceNumber(identity.Device);
    if (device == Devices.size()) Devices.push_back(identity.Device);
    Members.push_back({identity.Inode, device, node});
    if (2 * Members.size() > Slots.size()) {
      Slots.assign(std::max<size_t>(64, 2 * Slots.size()), kEmpty);
      for (size_t i = 0; i < Members.size(); ++i) Place(i);
    } else {
      Place(Members.size() - 1);
    }
  }
  /// Forgets the node where it is listed for an identity (rare: a name is
  /// made in its directory).
  void Forget(uint32_t node) {
    for (Member& member : Members)
      if (member.Node == node) member.Node = 0;
  }

 private:
  // A board's directories are on a device or two: each member names its
  // device by its place in Devices.
  struct Member {
    uint64_t Inode = 0;
    uint32_t Device = 0;
    uint32_t Node = 0;  // 0 once forgotten
  };
  static constexpr uint32_t kEmpty = 0;  // else a member's place plus one
  // The device's place in Devices; Devices.size() where it is not there.
  uint32_t DeviceNumber(uint64_t device) const {
    return static_cast<uint32_t>(std::find(Devices.begin(), Devices.end(), device) - Devices.begin());
  }
  size_t Start(const DirectoryIdentity& identity) const {
    return DirectoryIdentityHash{}(identity) & (Slots.size() - 1);
  }
  size_t Next(size_t at) const { return (at + 1) & (Slots.size() - 1); }
  void Place(size_t member) {
    size_t at = Start({Devices[Members[member].Device], Members[member].Inode});
    while (Slots[at] != kEmpty) at = Next(at);
    Slots[at] = static_cast<uint32_t>(member + 1);
  }
  std::vector<uint64_t> Devices;
  std::vector<Member> Members;
  std::vector<uint32_t> Slots;  // a power of two of them, half used at most
};

}  // namespace

// What the run has learnt about the host's directories: a tree of the
// directories that look-ups went into, each with its entries once listed,
// kept compact so that a board of many thousand directories stays small.
struct DosPathResolver::Core {
  Core(HostDirectories& host, size_t longestPath) : Host(host), LongestPath(longestPath) {}

  HostDirectories& Host;
  size_t LongestPath;
  std::array<std::optional<std::string>, 26> Drives;  // KAVRO_DRIVE_A to _Z as read
  std::array<uint32_t, 26> DriveNodes{};                // their directories' nodes, once made
  std::string Names;                    // every listed name, one after the other
  std::vector<DirectoryEntry> Entries;  // the entries of every listed directory
  std::vector<DirectoryNode> Nodes{1};  // node 0 stands for none
  // Nodes by host path: the bases, and directories not reached through a
  // listing of the one they are in.
  std::unordered_map<std::string, uint32_t, TransparentHash, std::equal_to<>> Unlinked;
  // The stored directory resolved last (up to its last separator), where
  // it led and its node, and where each of its parts led: the next path is
  // most often in the same one, or in one beside it.
  std::string LastStored;
  std::string LastHost;
  uint32_t LastNode = 0;
  std::vector<ResolvedPart> LastParts;
  std::vector<ResolvedPart> NextParts;  // room for the parts being resolved
  // The node whose listing holds each listed directory's entries.
  NodesByIdentity Identities;
  // A directory reached through a name in another case had to be listed:
  // the board's names differ in case, and listing ahead pays.
  bool ListsOtherCase = false;

  std::string_view NameOf(const DirectoryEntry& entry) const {
    return std::string_view(Names.data() + entry.Name, entry.Length);
  }

  // The node of a directory known by its host path.
  uint32_t NodeAt(std::string_view host) {
    if (const auto known = Unlinked.find(host); known != Unlinked.end()) return known->second;
    Nodes.emplace_back();
    const auto node = static_cast<uint32_t>(Nodes.size() - 1);
    Unlinked.emplace(std::string(host), node);
    return node;
  }

  // The node of the directory that a listed entry names.
  uint32_t NodeOfEntry(uint32_t entry) {
    if (Entries[entry].Directory == 0) {
      Nodes.emplace_back();
      Entries[entry].Directory = static_cast<uint32_t>(Nodes.size() - 1);
    }
    return Entries[entry].Directory;
  }

  // Lists the node's directory once; false, with its errno kept, if it
  // cannot be read. A directory listed before through another path shares
  // that listing.
  bool ListDirectory(uint32_t node, const std::string& host) {
    if (Nodes[node].Listed) return true;
    if (Nodes[node].ListError != 0) return false;
    if (Nodes[node].OtherCase) ListsOtherCase = true;
    const DirectoryListing listing =
        Host.List(host, [this](const DirectoryIdentity& identity) { return Identities.Find(identity) != 0; });
    if (listing.Error != 0) {
      Nodes[node].ListError = listing.Error;
      return false;
    }
    DirectoryNode& listed = Nodes[node];
    listed.Listed = true;
    if (const uint32_t before = Identities.Find(listing.Identity); before != 0) {
      listed.FirstEntry = Nodes[before].FirstEntry;
      listed.EntryCount = Nodes[before].EntryCount;
      return true;
    }
    // Names and entries are counted in 32 bits: a listing that would pass
    // that fails as too large.
    if (Names.size() + listing.Names.size() > UINT32_MAX) {
      Nodes[node].Listed = false;
      Nodes[node].ListError = EOVERFLOW;
      return false;
    }
    const size_t first = Entries.size();
    const std::string& names = listing.Names;
    for (size_t at = 0; at < names.size();) {
      const size_t end = names.find('\0', at);
      const std::string_view name(names.data() + at, end - at);
      at = end + 1;
      if (name.size() > UINT8_MAX) continue;  // no stored path can spell it
      Entries.push_back({FoldedKey(name), static_cast<uint32_t>(Names.size()), 0, static_cast<uint8_t>(name.size())});
      Names += name;
    }
    // The names stay where they are while the entries are sorted.
    const char* const packed = Names.data();
    std::sort(Entries.begin() + static_cast<std::ptrdiff_t>(first), Entries.end(),
              [packed](const DirectoryEntry& a, const DirectoryEntry& b) {
                if (a.Key != b.Key) return a.Key < b.Key;
                const std::string_view x(packed + a.Name, a.Length), y(packed + b.Name, b.Length);
                const int folded = CompareFolded(x, y);
                return folded != 0 ? folded < 0 : x < y;
              });
    Nodes[node].FirstEntry = static_cast<uint32_t>(first);
    Nodes[node].EntryCount = static_cast<uint32_t>(Entries.size() - first);
    Identities.Add(listing.Identity, node);
    return true;
  }

  // Has the node's directory listed anew at its next look-up (a name is made
  // in it).
  void ForgetListing(uint32_t node) {
    DirectoryNode& known = Nodes[node];
    if (!known.Listed) return;
    known.Listed = false;
    Identities.Forget(node);
  }

  // The entry spelled as wanted, else of the entries equal to it ignoring
  // case the one that sorts first, so that the choice is repeatable; kNone
  // when there is none.
  uint32_t FindEntry(const DirectoryNode& node, std::string_view wanted) const {
    const auto begin = Entries.begin() + node.FirstEntry;
    const auto end = begin + node.EntryCount;
    const uint64_t key = FoldedKey(wanted);
    auto entry = std::lower_bound(begin, end, wanted, [this, key](const DirectoryEntry& e, std::string_view name) {
      return e.Key != key ? e.Key < key : CompareFolded(NameOf(e), name) < 0;
    });
    uint32_t first = kNone;
    for (; entry != end && entry->Key == key && CompareFolded(NameOf(*entry), wanted) == 0; ++entry) {
      const auto index = static_cast<uint32_t>(entry - Entries.begin());
      if (NameOf(*entry) == wanted) return index;
      if (first == kNone) first = index;
    }
    return first;
  }

  // The directory that drive letter (upper case) is mapped to; empty if none.
  const std::string& DriveDirectory(char letter) {
    std::optional<std::string>& drive = Drives[static_cast<size_t>(letter - 'A')];
    if (!drive) {
      char variable[] = "KAVRO_DRIVE_X";
      variable[sizeof variable - 2] = letter;
      const char* directory = std::getenv(variable);
      drive = directory == nullptr ? "" : directory;
    }
    return *drive;
  }

  // False for a drive that is not mapped. A drive's directory is the base of
  // everything after "X:", so "C:\X" and "C:X" both lead into it, relative to
  // the current directory when the mapped directory is relative.
  bool SplitBase(std::string_view path, PathStart& start) {
    start.Base = ".";
    start.Rest = path;
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
      start.Drive = UpperAscii(path[0]);
      const std::string& directory = DriveDirectory(start.Drive);
      if (directory.empty()) return false;
      start.Base = directory;
      start.Rest = path.substr(2);
    } else if (!path.empty() && IsSeparator(path[0])) {
      start.Base = "/";
    }
    while (!start.Rest.empty() && IsSeparator(start.Rest.front())) start.Rest.remove_prefix(1);
    return true;
  }

  bool FoundWithoutListing(const std::string& directory, uint32_t node, std::string_view name, PartLookup& part) {
    DirectoryNode& known = Nodes[node];
    // A directory that many names are looked up in is listed once instead,
    // and so is one below a name whose case differed: the names in it most
    // likely differ as well.
    if (known.Listed || known.ListError != 0 || known.OtherCase || known.Probes >= kProbesBeforeListing) return false;
    ++known.Probes;
    if (Host.Exists(part.HostPath) == 0) return true;
    return FoundInCapitals(directory, name, part);
  }

  // Of the names that differ from `name` only in case, the one in capitals
  // comes first in byte order. So when the name as spelled is not there but
  // its capital form is, that is the entry a listing would choose.
  bool FoundInCapitals(const std::string& directory, std::string_view name, PartLookup& part) {
    std::string capitals(name);
    for (char& c : capitals) c = UpperAscii(c);
    if (capitals == name) return false;
    std::string capitalPath = Join(directory, capitals);
    if (Host.Exists(capitalPath) != 0) return false;
    part.HostPath = std::move(capitalPath);
    return true;
  }

  PartLookup LookUpPart(const std::string& directory, uint32_t node, std::string_view name, const PathStart& start) {
    PartLookup part;
    part.HostPath = Join(directory, name);
    // A name or path longer than the host takes is one that DOS could not
    // take either.
    const auto tooLong = [&] { part.Failed = PathResult(part.HostPath, kPathNotFound, SystemErrorText(ENAMETOOLONG)); };
    if (part.HostPath.size() >= LongestPath) {
      tooLong();
      return part;
    }
    if (name == "." || name == "..") return part;  // in every directory
    if (FoundWithoutListing(directory, node, name, part)) return part;
    if (!ListDirectory(node, directory)) {
      // A directory that cannot be listed may still be searched: a name
      // spelled as it is on the host, or in capitals, is found in it, as it
      // is before the listing is tried.
      const int error = Host.Exists(part.HostPath);
      if (error == ENAMETOOLONG)
        tooLong();
      else if (error != 0 && !FoundInCapitals(directory, name, part))
        part.Failed = ListingFailure(part.HostPath, directory, start, Nodes[node].ListError);
      return part;
    }
    part.Entry = FindEntry(Nodes[node], name);
    if (part.Entry != kNone) {
      // Names equal but for case are as long: the found one takes its place.
      const std::string_view found = NameOf(Entries[part.Entry]);
      std::copy(found.begin(), found.end(), part.HostPath.end() - static_cast<std::ptrdiff_t>(name.size()));
      return part;
    }
    // Missing from the listing: it may be a name the host cannot take, or
    // one made since the listing.
    const int error = Host.Exists(part.HostPath);
    if (error == ENAMETOOLONG) tooLong();
    part.Missing = error != 0;
    return part;
  }

  // The node of the directory that a path starts from; with `make` false, 0
  // where none was made yet.
  uint32_t BaseNode(const PathStart& start, bool make) {
    uint32_t* const drive = start.Drive != 0 ? &DriveNodes[static_cast<size_t>(start.Drive - 'A')] : nullptr;
    if (drive != nullptr && *drive != 0) return *drive;
    uint32_t node = 0;
    if (make) {
      node = NodeAt(start.Base);
    } else if (const auto known = Unlinked.find(start.Base); known != Unlinked.end()) {
      node = known->second;
    }
    if (drive != nullptr) *drive = node;
    return node;
  }

  // True when what the run has learnt shows that the path as spelled leads
  // nowhere: a directory on the way was listed and has no entry spelled so.
  bool KnownMissingAsSpelled(const PathStart& start) {
    if (Entries.empty()) return false;
    uint32_t node = BaseNode(start, false);
    if (node == 0) return false;
    bool missing = false;
    ForEachPart(start.Rest, [&](std::string_view part) {
      if (node == 0 || !Nodes[node].Listed || part == "." || part == "..") return false;
      const uint32_t entry = FindEntry(Nodes[node], part);
      missing = entry == kNone || NameOf(Entries[entry]) != part;
      node = missing ? 0 : Entries[entry].Directory;
      return !missing;
    });
    return missing;
  }

  // The host directory that the stored directory leads to, and its node:
  // every part of it must be found.
  std::optional<ResolvedPath> ResolveDirectory(std::string_view stored, const PathStart& start, std::string_view parts,
                                               std::string& host, uint32_t& node) {
    if (LastNode != 0 && stored == LastStored) {
      host = LastHost;
      node = LastNode;
      return std::nullopt;
    }
    // The leading parts spelled as in the directory resolved last lead where
    // they led then (the drive, a part of the same bytes, a separator).
    size_t reused = 0;
    if (LastNode != 0) {
      const size_t common = static_cast<size_t>(
          std::mismatch(stored.begin(), stored.end(), LastStored.begin(), LastStored.end()).first -
          stored.begin());
      reused = LastParts.size();
      while (reused > 0 && LastParts[reused - 1].StoredEnd >= common) --reused;
    }
    std::vector<ResolvedPart>& resolved = NextParts;
    resolved.assign(LastParts.begin(), LastParts.begin() + static_cast<std::ptrdiff_t>(reused));
    if (reused > 0) {
      host.assign(LastHost, 0, resolved.back().HostEnd);
      node = resolved.back().Node;
    } else {
      host = start.Base;
      node = BaseNode(start, true);
    }
    const size_t partsAt = static_cast<size_t>(parts.data() - stored.data());
    const size_t skip = reused > 0 ? resolved.back().StoredEnd - partsAt : 0;
    std::optional<ResolvedPath> failed;
    ForEachPart(parts.substr(skip), [&](std::string_view name) {
      PartLookup part = LookUpPart(host, node, name, start);
      if (part.Failed) {
        failed = std::move(part.Failed);
      } else if (part.Missing) {
        failed = PathResult(std::move(part.HostPath), kPathNotFound, "no such directory");
      } else {
        node = part.Entry != kNone ? NodeOfEntry(part.Entry) : NodeAt(part.HostPath);
        if (part.Entry != kNone && NameOf(Entries[part.Entry]) != name) Nodes[node].OtherCase = true;
        host = std::move(part.HostPath);
        // A "." that leaves the host path "." is no prefix of the parts that
        // follow (Join drops it): a path that shares it starts afresh.
        if (host != ".")
          resolved.push_back({static_cast<size_t>(name.data() + name.size() - stored.data()), host.size(), node});
      }
      return !failed;
    });
    if (failed) return failed;
    LastStored = stored;
    LastHost = host;
    LastNode = node;
    LastParts.swap(resolved);
    return std::nullopt;
  }

  ResolvedPath Spelled(std::string_view path) {
    PathStart start;
    if (!SplitBase(path, start)) return UnmappedDrive(path);
    // Where the spelled path is known to lead nowhere, trying it would only
    // cost a failing open: the look-up that the failure leads to is made now.
    if (KnownMissingAsSpelled(start)) {
      ResolvedPath resolved = Resolve(path, false);
      if (resolved.Code == 0) return resolved;
    }
    ResolvedPath result;
    std::string& host = result.HostPath;
    if (start.Base != ".") {
      host.reserve(start.Base.size() + 1 + start.Rest.size());
      host = start.Base;
      if (!start.Rest.empty() && host.back() != '/') host += '/';
    } else {
      host.reserve(start.Rest.size());
    }
    const size_t rest = host.size();
    host += start.Rest;
    std::replace(host.begin() + static_cast<std::ptrdiff_t>(rest), host.end(), '\\', '/');
    if (host.empty()) host = ".";
    return result;
  }

  ResolvedPath Resolve(std::string_view path, bool forCreate) {
    PathStart start;
    if (!SplitBase(path, start)) return UnmappedDrive(path);
    size_t nameStart = start.Rest.size();
    while (nameStart > 0 && !IsSeparator(start.Rest[nameStart - 1])) --nameStart;
    const std::string_view name = start.Rest.substr(nameStart);

    std::string directory;
    uint32_t node = 0;
    if (auto failed = ResolveDirectory(path.substr(0, path.size() - name.size()), start,
                                       start.Rest.substr(0, nameStart), directory, node))
      return std::move(*failed);
    // A path that ends with a separator names the directory itself.
    if (name.empty()) {
      if (!path.empty() && IsSeparator(path.back()) && directory.back() != '/') directory += '/';
      return Found(std::move(directory));
    }
    PartLookup part = LookUpPart(directory, node, name, start);
    if (part.Failed) return std::move(*part.Failed);
    if (part.Missing) {
      if (!forCreate) return PathResult(std::move(part.HostPath), kFileNotFound);
      // The caller makes the name: a later look-up lists the directory anew,
      // itself (a listing asked for ahead was taken or dropped by this
      // look-up's own listing, and none is asked for again).
      ForgetListing(node);
      Nodes[node].AskedAhead = true;
    }
    return Found(std::move(part.HostPath));
  }

  std::vector<std::string> DirectoriesAhead(const std::vector<std::string>& storedPaths) {
    std::vector<std::string> wanted;
    // Down the listed directories to the first that is not listed: found in
    // a listing, its host path is known. The paths most often share all but
    // their last directory, which is walked once.
    struct Walk {
      uint32_t Node = 0;
      std::string Host;
      bool Found = false;  // every part so far found in a listing
    };
    const auto walk = [this](Walk& at, std::string_view parts) {
      ForEachPart(parts, [&](std::string_view part) {
        const DirectoryNode& known = Nodes[at.Node];
        if (!known.Listed) return false;
        const uint32_t entry = part == "." || part == ".." ? kNone : FindEntry(known, part);
        if (entry == kNone) return at.Found = false;
        at.Host = Join(at.Host, NameOf(Entries[entry]));
        at.Node = NodeOfEntry(entry);
        return true;
      });
    };
    std::string_view lastParent;
    Walk parent;
    for (const std::string& path : storedPaths) {
      PathStart start;
      if (!SplitBase(path, start)) continue;
      const uint32_t baseNode = BaseNode(start, false);
      if (baseNode == 0) continue;
      const std::string_view directories = start.Rest.substr(0, start.Rest.find_last_of("\\/") + 1);
      const size_t lastStart = directories.empty() ? 0 : directories.find_last_of("\\/", directories.size() - 2) + 1;
      const std::string_view parentKey(path.data(), static_cast<size_t>(directories.data() - path.data()) + lastStart);
      if (parentKey != lastParent) {
        parent = {baseNode, std::string(start.Base), true};
        walk(parent, directories.substr(0, lastStart));
        lastParent = parentKey;
      }
      Walk at = parent;
      if (at.Found) walk(at, directories.substr(lastStart));
      DirectoryNode& known = Nodes[at.Node];
      if (!at.Found || at.Node == baseNode || known.Listed || known.ListError != 0 || known.AskedAhead) continue;
      known.AskedAhead = true;
      wanted.push_back(std::move(at.Host));
    }
    // Nothing to ask for (the lists share directories listed already): no
    // more asking until a directory is listed again.
    if (wanted.empty()) ListsOtherCase = false;
    return wanted;
  }
};

DosPathResolver::DosPathResolver(HostDirectories& host, size_t longestPath)
    : Learnt(std::make_unique<Core>(host, longestPath)) {}

DosPathResolver::~DosPathResolver() = default;

ResolvedPath DosPathResolver::Resolve(std::string_view path, bool forCreate) { return Learnt->Resolve(path, forCreate); }

ResolvedPath DosPathResolver::Spelled(std::string_view path) { return Learnt->Spelled(path); }

std::string DosPathResolver::DriveVariable(char letter) {
  return IsDriveLetter(letter) ? Learnt->DriveDirectory(UpperAscii(letter)) : std::string();
}

bool DosPathResolver::ListsOtherCase() const { return Learnt->ListsOtherCase; }

std::vector<std::string> DosPathResolver::DirectoriesAhead(const std::vector<std::string>& storedPaths) {
  return Learnt->DirectoriesAhead(storedPaths);
}

void DosPathResolver::StopListingAhead() { Learnt->ListsOtherCase = false; }

void DosPathResolver::Reset() { Learnt = std::make_unique<Core>(Learnt->Host, Learnt->LongestPath); }
