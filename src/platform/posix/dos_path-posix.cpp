// DOS paths on a POSIX file system: the look-up over the kernel's
// directories, and listings made ahead of it by the helper threads (a
// board whose names are in another case on the host, where every area's
// directory must be listed): the scan asks for the host directories that
// it will go into, a helper lists each, and the look-up takes the names
// instead of listing the directory itself. Only the main thread asks and
// takes; the helpers touch nothing of what the look-up learnt.
#include "platform/dos_path.h"

#include "platform/dos_path_resolver.h"
#include "platform/dos_path_testing.h"
#include "platform/posix/held_directory-posix.h"
#include "platform/helper_threads.h"
#include "platform/host_directories.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Listings asked for and not yet taken, at most.
constexpr size_t kMaxListingsAhead = 256;

// The directories whose names were read in this run, as 32-bit hashes of
// their identities in one vector (open addressing): no allocation per
// directory, 8 bytes for each at most. A helper that finds a directory's
// hash here leaves it to the look-up, which lists it itself where the hash
// was another's.
class ReadDirectories {
 public:
  /// Adds the directory; false where its hash is there already.
  bool Insert(const DirectoryIdentity& identity) {
    const uint32_t hash = HashOf(identity);
    if (Contains(hash)) return false;
    if (2 * (Used + 1) > Slots.size()) Grow();
    size_t at = hash & (Slots.size() - 1);
    while (Slots[at] != kEmpty) at = (at + 1) & (Slots.size() - 1);
    Slots[at] = hash;
    ++Used;
    return true;
  }
  void Erase(const DirectoryIdentity& identity) {
    const uint32_t hash = HashOf(identity);
    if (Slots.empty()) return;
    for (size_t at = hash & (Slots.size() - 1); Slots[at] != kEmpty; at = (at + 1) & (Slots.size() - 1)) {
      if (Slots[at] == hash) {
        Slots[at] = kErased;
        return;
      }
    }
  }
  void Clear() {
    Slots.clear();
    Used = 0;
  }

 private:
  static constexpr uint32_t kEmpty = 0;
  static constexpr uint32_t kErased = UINT32_MAX;
  static uint32_t HashOf(const DirectoryIdentity& identity) {
    const uint64_t full = DirectoryIdentityHash{}(identity);
    const auto hash = static_cast<uint32_t>(full ^ full >> 32);
    return hash == kEmpty || hash == kErased ? 1 : hash;
  }
  bool Contains(uint32_t hash) const {
    if (Slots.empty()) return false;
    for (size_t at = hash & (Slots.size() - 1); Slots[at] != kEmpty; at = (at + 1) & (Slots.size() - 1))
      if (Slots[at] == hash) return true;
    return false;
  }
  void Grow() {
    std::vector<uint32_t> old(std::max<size_t>(64, 2 * Slots.size()), kEmpty);
    old.swap(Slots);
    Used = 0;
    for (const uint32_t hash : old) {
      if (hash == kEmpty || hash == kErased) continue;
      size_t at = hash & (Slots.size() - 1);
      while (Slots[at] != kEmpty) at = (at + 1) & (Slots.size() - 1);
      Slots[at] = hash;
      ++Used;
    }
  }
  std::vector<uint32_t> Slots;  // a power of two of them, half used at most
  size_t Used = 0;
};

struct ListingAhead {
  bool Made = false;
  bool Dropped = false;  // the look-up came first: no one takes it
  DirectoryListing Listing;
};

// Never destroyed, so that no helper can meet a destroyed object.
struct ListingsAhead {
  std::mutex Lock;
  std::unordered_map<std::string, ListingAhead> Listings;  // under Lock, by host path
  // Under Lock: the directories whose names were read in this run, by
  // anyone, so that a helper reads no directory twice.
  ReadDirectories Read;
};

ListingsAhead& Ahead() {
  static ListingsAhead* const ahead = new ListingsAhead;
  return *ahead;
}

// The host's directories as the look-ups and the helpers read them: the
// kernel's, or a test's (SetLookUpDirectories).
KernelDirectories TheKernel;
std::atomic<HostDirectories*> LookUpDirectories{&TheKernel};
HostDirectories& Kernel() { return *LookUpDirectories.load(std::memory_order_relaxed); }

// A helper's job: lists the directory unless the look-up came first. Where
// no descriptor is left, the helpers give way to the look-up.
HelperJobEnd ListAhead(const std::string& host) {
  ListingsAhead& ahead = Ahead();
  {
    std::lock_guard<std::mutex> hold(ahead.Lock);
    const auto asked = ahead.Listings.find(host);
    if (asked == ahead.Listings.end()) return HelperJobEnd::Done;
    if (asked->second.Dropped) {
      ahead.Listings.erase(asked);
      return HelperJobEnd::Done;
    }
  }
  DirectoryListing listing = Kernel().List(host, [&](const DirectoryIdentity& identity) {
    std::lock_guard<std::mutex> hold(ahead.Lock);
    return !ahead.Read.Insert(identity);
  });
  const bool outOfDescriptors = OutOfDescriptors(listing.Error);
  std::lock_guard<std::mutex> hold(ahead.Lock);
  const auto listed = ahead.Listings.find(host);
  if (listed == ahead.Listings.end()) return HelperJobEnd::Done;
  if (outOfDescriptors || listed->second.Dropped) {
    // Not made: the look-up lists the directory itself.
    ahead.Listings.erase(listed);
    if (!listing.ListedBefore && listing.Error == 0) ahead.Read.Erase(listing.Identity);
  } else {
    listed->second.Made = true;
    listed->second.Listing = std::move(listing);
  }
  return outOfDescriptors ? HelperJobEnd::OutOfDescriptors : HelperJobEnd::Done;
}

// Asks for listings of the host directories; false where there is no
// helper to make them.
bool AskForListings(std::vector<std::string>& hosts) {
  ListingsAhead& ahead = Ahead();
  std::vector<std::string> asked;
  {
    std::lock_guard<std::mutex> hold(ahead.Lock);
    for (std::string& host : hosts) {
      if (ahead.Listings.size() >= kMaxListingsAhead) break;
      if (ahead.Listings.try_emplace(host).second) asked.push_back(std::move(host));
    }
  }
  size_t dropped = 0;
  return Helpers().Offer(HelperJobKind::ListDirectory, ListAhead, asked, kMaxListingsAhead, dropped);
}

// The listing made ahead for the host directory, taken: true with it;
// false where none was made (one still under way is left to its helper).
bool TakeListing(const std::string& host, DirectoryListing& listing) {
  if (!Helpers().Running()) return false;
  ListingsAhead& ahead = Ahead();
  std::lock_guard<std::mutex> hold(ahead.Lock);
  const auto listed = ahead.Listings.find(host);
  if (listed == ahead.Listings.end()) return false;
  if (!listed->second.Made) {
    listed->second.Dropped = true;
    return false;
  }
  listing = std::move(listed->second.Listing);
  ahead.Listings.erase(listed);
  return true;
}

// The directories as the look-up reads them: a listing made ahead where
// there is one, else the kernel's own; where the held look-up directory or
// the helpers hold the last descriptors, they give them up and the listing
// is tried once more.
class ListedAheadOrHere final : public HostDirectories {
 public:
  DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) override {
    DirectoryListing listing;
    // A helper that found the directory read before by another path than
    // the look-up's own has no names for it: then it is listed here.
    if (TakeListing(hostPath, listing) && (!listing.ListedBefore || listedBefore(listing.Identity))) return listing;
    listing = Kernel().List(hostPath, listedBefore);
    // As an open does: the held look-up directory is given up first, then
    // the helpers give way.
    if (OutOfDescriptors(listing.Error) && GiveUpHeldDirectory()) listing = Kernel().List(hostPath, listedBefore);
    if (OutOfDescriptors(listing.Error) && Helpers().GiveWayForDescriptors()) listing = Kernel().List(hostPath, listedBefore);
    if (listing.Error == 0 && !listing.ListedBefore) {
      ListingsAhead& ahead = Ahead();
      std::lock_guard<std::mutex> hold(ahead.Lock);
      ahead.Read.Insert(listing.Identity);
    }
    return listing;
  }
  int Exists(const std::string& hostPath) override { return Kernel().Exists(hostPath); }
  std::string DriveVariable(char letter) override { return Kernel().DriveVariable(letter); }
};

ListedAheadOrHere Directories;
DosPathResolver Resolver(Directories, PATH_MAX);

}  // namespace

void SetLookUpDirectories(HostDirectories* directories) {
  LookUpDirectories.store(directories == nullptr ? &TheKernel : directories, std::memory_order_relaxed);
}

ResolvedPath SpelledDosPath(std::string_view path) { return Resolver.Spelled(path); }

ResolvedPath ResolveDosPath(std::string_view path, bool forCreate) { return Resolver.Resolve(path, forCreate); }

std::string DriveVariableValue(char letter) { return Resolver.DriveVariable(letter); }

bool DosLookUpsListOtherCase() { return Resolver.ListsOtherCase(); }

void ListAheadForDosPaths(const std::vector<std::string>& storedPaths) {
  std::vector<std::string> wanted = Resolver.DirectoriesAhead(storedPaths);
  // No helper to ask: no more asking until a directory is listed again.
  if (!wanted.empty() && !AskForListings(wanted)) Resolver.StopListingAhead();
}

void StopListingAhead() {
  Helpers().Stop(HelperJobKind::ListDirectory);
  ListingsAhead& ahead = Ahead();
  std::lock_guard<std::mutex> hold(ahead.Lock);
  ahead.Listings.clear();
}

void ResetDosPathCache() {
  StopListingAhead();
  ForgetHeldDirectory();
  {
    ListingsAhead& ahead = Ahead();
    std::lock_guard<std::mutex> hold(ahead.Lock);
    ahead.Read.Clear();
  }
  Resolver.Reset();
}
