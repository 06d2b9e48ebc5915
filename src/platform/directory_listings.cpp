/*
 * Keeps host directories as nodes that each point to a run of one shared entry array, and finds
 * names in those runs ignoring ASCII case. A node comes from a path or from an entry found in its
 * parent; it is listed first and searched afterwards. Nodes, entries and names are appended here
 * and not removed, so indexes stay good while references into the vectors may dangle. Listing
 * sorts a run in the order that the search relies on: key, then folded name.
 */
#include "platform/directory_listings.h"

#include "platform/dos_chars.h"

#include <algorithm>
#include <cerrno>

namespace {

// Each byte's ASCII upper-case form.
constexpr std::array<unsigned char, 256> kFolded = [] {
  std::array<unsigned char, 256> folded{};
  for (size_t i = 0; i < folded.size(); ++i)
    folded[i] = static_cast<unsigned char>(UpperAscii(static_cast<char>(i)));
  return folded;
}();

}  // namespace

int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = kFolded[static_cast<unsigned char>(a[i])];
    const unsigned char y = kFolded[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

uint64_t FoldedKey(std::string_view name) {
  uint64_t key = 0;
  // Short names are padded with zero bytes: "b" gives 0x4200000000000000 and sorts before "ba", as
  // in CompareFolded. LONGNAME1.FA and LONGNAME2.FA share a key, so equal keys still need the full
  // comparison.
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < name.size() ? kFolded[static_cast<unsigned char>(name[i])] : 0);
  return key;
}

uint32_t DirectoryListings::NodeAt(std::string_view host) {
  if (const auto known = Unlinked.find(host); known != Unlinked.end()) return known->second;
  Nodes.emplace_back();
  const auto node = static_cast<uint32_t>(Nodes.size() - 1);
  Unlinked.emplace(std::string(host), node);
  return node;
}

uint32_t DirectoryListings::NodeOfEntry(uint32_t entry) {
  if (Entries[entry].Directory == 0) {
    // This may move Nodes: a DirectoryNode reference held across the call can dangle.
    Nodes.emplace_back();
    Entries[entry].Directory = static_cast<uint32_t>(Nodes.size() - 1);
  }
  return Entries[entry].Directory;
}

uint32_t DirectoryListings::BaseNode(const PathStart& start, bool make) {
  // Drive must be 0 or 'A' to 'Z', as it indexes the 26 slots unchecked.
  uint32_t* const drive = start.Drive != 0 ? &DriveNodes[static_cast<size_t>(start.Drive - 'A')] : nullptr;
  if (drive != nullptr && *drive != 0) return *drive;
  uint32_t node = 0;
  if (make) {
    node = NodeAt(start.Base);
  } else if (const auto known = Unlinked.find(start.Base); known != Unlinked.end()) {
    node = known->second;
  }
  // Where nothing was found this stores 0, which reads as not known, so a later call looks again.
  if (drive != nullptr) *drive = node;
  return node;
}

bool DirectoryListings::ListDirectory(uint32_t node, const std::string& host, HostDirectories& directories) {
  if (Nodes[node].Listed) return true;
  // A failure is kept: the host is not asked again for this node.
  if (Nodes[node].ListError != 0) return false;
  if (Nodes[node].OtherCase) ListsOtherCase = true;
  const DirectoryListing listing =
      directories.List(host, [this](const DirectoryIdentity& identity) { return Identities.Find(identity) != 0; });
  if (listing.Error != 0) {
    Nodes[node].ListError = listing.Error;
    return false;
  }
  DirectoryNode& listed = Nodes[node];
  listed.Listed = true;
  // A known identity copies the range of the node listed before and adds no entries, so both also
  // share the nodes made below them.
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
  // Each name must end in a NUL: without one, find gives npos and the position wraps to 0.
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
  // Only the new run is sorted, since other nodes and callers hold indexes into the earlier ones.
  std::sort(Entries.begin() + static_cast<std::ptrdiff_t>(first), Entries.end(),
            [packed](const DirectoryEntry& a, const DirectoryEntry& b) {
              if (a.Key != b.Key) return a.Key < b.Key;
              const std::string_view x(packed + a.Name, a.Length), y(packed + b.Name, b.Length);
              const int folded = CompareFolded(x, y);
              // Names equal when folded go by their bytes: BETA, Beta, beta.
              return folded != 0 ? folded < 0 : x < y;
            });
  Nodes[node].FirstEntry = static_cast<uint32_t>(first);
  Nodes[node].EntryCount = static_cast<uint32_t>(Entries.size() - first);
  Identities.Add(listing.Identity, node);
  return true;
}

void DirectoryListings::ForgetListing(uint32_t node) {
  DirectoryNode& known = Nodes[node];
  if (!known.Listed) return;
  // The next listing appends a new run; the old entries stay for nodes that share them.
  known.Listed = false;
  Identities.Forget(node);
}

uint32_t DirectoryListings::FindEntry(const DirectoryNode& node, std::string_view wanted) const {
  const auto begin = Entries.begin() + node.FirstEntry;
  const auto end = begin + node.EntryCount;
  const uint64_t key = FoldedKey(wanted);
  auto entry = std::lower_bound(begin, end, wanted, [this, key](const DirectoryEntry& e, std::string_view name) {
    return e.Key != key ? e.Key < key : CompareFolded(NameOf(e), name) < 0;
  });
  uint32_t first = kNoEntry;
  // The search lands on the first name equal when folded. Among BETA, Beta, beta, "beta" is met
  // third and returned, while "bEtA" matches none exactly and gets BETA.
  for (; entry != end && entry->Key == key && CompareFolded(NameOf(*entry), wanted) == 0; ++entry) {
    const auto index = static_cast<uint32_t>(entry - Entries.begin());
    if (NameOf(*entry) == wanted) return index;
    if (first == kNoEntry) first = index;
  }
  return first;
}
