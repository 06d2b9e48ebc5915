// What the DOS path look-up has learnt of the host's directories in a run:
// a tree of the directories that look-ups went into, each with its entries
// once listed, kept compact so that a board of many thousand directories
// stays small.
#pragma once

#include "platform/dos_path_resolver.h"
#include "platform/dos_path_split.h"
#include "platform/nodes_by_identity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// No entry.
constexpr uint32_t kNoEntry = UINT32_MAX;

/// An entry of a listed directory.
struct DirectoryEntry {
  uint64_t Key = 0;        // FoldedKey of its name
  uint32_t Name = 0;       // offset of its name in DirectoryListings::Names
  uint32_t Directory = 0;  // its node once a look-up went into it, else 0
  uint8_t Length = 0;      // of its name (a name has at most 255 bytes)
};

/// A host directory that a look-up went into.
struct DirectoryNode {
  uint32_t FirstEntry = 0;  // its entries, by folded name, then as spelled
  uint32_t EntryCount = 0;
  bool Listed = false;
  int ListError = 0;        // errno of a listing that failed
  uint8_t Probes = 0;       // names looked up in it without listing it
  bool OtherCase = false;   // reached through a name spelled otherwise on the host
  bool AskedAhead = false;  // its listing was asked for ahead
};

/// The first 8 bytes of a name in upper case as one number, the first byte
/// highest: names whose keys differ compare as their keys do (CompareFolded),
/// so that most comparisons of a sort or a search take one step.
uint64_t FoldedKey(std::string_view name);
/// Orders names by their ASCII upper-case form: names equal ignoring case
/// compare equal.
int CompareFolded(std::string_view a, std::string_view b);

/// The listing cache: the directories' nodes (node 0 stands for none), the
/// entries of those listed, and the nodes of the paths that the look-ups
/// start from.
class DirectoryListings {
 public:
  std::string Names;                    // every listed name, one after the other
  std::vector<DirectoryEntry> Entries;  // the entries of every listed directory
  std::vector<DirectoryNode> Nodes{1};
  // A directory reached through a name in another case had to be listed:
  // the board's names differ in case, and listing ahead pays.
  bool ListsOtherCase = false;

  /// The entry's name.
  std::string_view NameOf(const DirectoryEntry& entry) const {
    return std::string_view(Names.data() + entry.Name, entry.Length);
  }
  /// The node of a directory known by its host path.
  uint32_t NodeAt(std::string_view host);
  /// The node of the directory that a listed entry names.
  uint32_t NodeOfEntry(uint32_t entry);
  /// The node of the directory that a path starts from; with `make` false,
  /// 0 where none was made yet.
  uint32_t BaseNode(const PathStart& start, bool make);
  /// Lists the node's directory (at the host path) once; false, with its
  /// errno kept, if it cannot be read. A directory listed before through
  /// another path shares that listing.
  bool ListDirectory(uint32_t node, const std::string& host, HostDirectories& directories);
  /// Has the node's directory listed anew at its next look-up (a name is
  /// made in it).
  void ForgetListing(uint32_t node);
  /// The entry spelled as wanted, else of the entries equal to it ignoring
  /// case the one that sorts first, so that the choice is repeatable;
  /// kNoEntry when there is none.
  uint32_t FindEntry(const DirectoryNode& node, std::string_view wanted) const;

 private:
  struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // Nodes by host path: the bases, and directories not reached through a
  // listing of the one they are in.
  std::unordered_map<std::string, uint32_t, TransparentHash, std::equal_to<>> Unlinked;
  std::array<uint32_t, 26> DriveNodes{};  // the drives' directories' nodes, once made
  // The node whose listing holds each listed directory's entries.
  NodesByIdentity Identities;
};
