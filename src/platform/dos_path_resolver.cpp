// The look-up of DOS paths over the host's directories.
//
// A board copied from a FAT drive often has its names in another case than
// the stored paths spell them, so that every open misses the spelled name.
// The look-up then learns, for the rest of the run, the entries of each
// directory it had to list (directory_listings), the directories below them
// that it went into, and where the last stored directory led; the path's
// split is dos_path_split, the walk ahead for the helpers directories_ahead.
#include "platform/dos_path_resolver.h"

#include "platform/directories_ahead.h"
#include "platform/directory_listings.h"
#include "platform/dos_chars.h"
#include "platform/dos_path_split.h"
#include "platform/drive_hints.h"
#include "platform/fatal.h"
#include "platform/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// A part of a resolved stored directory: where it ends in the stored path
// and in the host path, and the node of the directory it names.
struct ResolvedPart {
  size_t StoredEnd = 0;
  size_t HostEnd = 0;
  uint32_t Node = 0;
};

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
  uint32_t Entry = kNoEntry;  // the listed entry that it was found as
  bool Missing = false;
  std::optional<ResolvedPath> Failed;  // the look-up itself failed
};

// Names looked up one by one in a directory before it is listed instead.
constexpr uint8_t kProbesBeforeListing = 8;

}  // namespace

// What the run has learnt about the host's directories, and the look-ups
// over it.
struct DosPathResolver::Core {
  Core(HostDirectories& host, size_t longestPath) : Host(host), LongestPath(longestPath), Drives(host) {}

  HostDirectories& Host;
  size_t LongestPath;
  DriveTable Drives;
  DirectoryListings Listings;
  // The stored directory resolved last (up to its last separator), where
  // it led and its node, and where each of its parts led: the next path is
  // most often in the same one, or in one beside it.
  std::string LastStored;
  std::string LastHost;
  uint32_t LastNode = 0;
  std::vector<ResolvedPart> LastParts;
  std::vector<ResolvedPart> NextParts;  // room for the parts being resolved

  bool FoundWithoutListing(const std::string& directory, uint32_t node, std::string_view name, PartLookup& part) {
    DirectoryNode& known = Listings.Nodes[node];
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
    std::string capitalPath = JoinHostPath(directory, capitals);
    if (Host.Exists(capitalPath) != 0) return false;
    part.HostPath = std::move(capitalPath);
    return true;
  }

  PartLookup LookUpPart(const std::string& directory, uint32_t node, std::string_view name, const PathStart& start) {
    PartLookup part;
    part.HostPath = JoinHostPath(directory, name);
    // A name or path longer than the host takes is one that DOS could not
    // take either.
    const auto tooLong = [&] { part.Failed = PathResult(part.HostPath, kPathNotFound, SystemErrorText(ENAMETOOLONG)); };
    if (part.HostPath.size() >= LongestPath) {
      tooLong();
      return part;
    }
    if (name == "." || name == "..") return part;  // in every directory
    if (FoundWithoutListing(directory, node, name, part)) return part;
    if (!Listings.ListDirectory(node, directory, Host)) {
      // A directory that cannot be listed may still be searched: a name
      // spelled as it is on the host, or in capitals, is found in it, as it
      // is before the listing is tried.
      const int error = Host.Exists(part.HostPath);
      if (error == ENAMETOOLONG)
        tooLong();
      else if (error != 0 && !FoundInCapitals(directory, name, part))
        part.Failed = ListingFailure(part.HostPath, directory, start, Listings.Nodes[node].ListError);
      return part;
    }
    part.Entry = Listings.FindEntry(Listings.Nodes[node], name);
    if (part.Entry != kNoEntry) {
      // Names equal but for case are as long: the found one takes its place.
      const std::string_view found = Listings.NameOf(Listings.Entries[part.Entry]);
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

  // True when what the run has learnt shows that the path as spelled leads
  // nowhere: a directory on the way was listed and has no entry spelled so.
  bool KnownMissingAsSpelled(const PathStart& start) {
    if (Listings.Entries.empty()) return false;
    uint32_t node = Listings.BaseNode(start, false);
    if (node == 0) return false;
    bool missing = false;
    ForEachPart(start.Rest, [&](std::string_view part) {
      if (node == 0 || !Listings.Nodes[node].Listed || part == "." || part == "..") return false;
      const uint32_t entry = Listings.FindEntry(Listings.Nodes[node], part);
      missing = entry == kNoEntry || Listings.NameOf(Listings.Entries[entry]) != part;
      node = missing ? 0 : Listings.Entries[entry].Directory;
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
      node = Listings.BaseNode(start, true);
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
        node = part.Entry != kNoEntry ? Listings.NodeOfEntry(part.Entry) : Listings.NodeAt(part.HostPath);
        if (part.Entry != kNoEntry && Listings.NameOf(Listings.Entries[part.Entry]) != name)
          Listings.Nodes[node].OtherCase = true;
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
    if (!SplitDosPath(path, Drives, start)) return UnmappedDrive(path);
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
    if (!SplitDosPath(path, Drives, start)) return UnmappedDrive(path);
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
      Listings.ForgetListing(node);
      Listings.Nodes[node].AskedAhead = true;
    }
    return Found(std::move(part.HostPath));
  }

  std::vector<std::string> Ahead(const std::vector<std::string>& storedPaths) {
    std::vector<std::string> wanted = ::DirectoriesAhead(Listings, Drives, storedPaths);
    // Nothing to ask for (the lists share directories listed already): no
    // more asking until a directory is listed again.
    if (wanted.empty()) Listings.ListsOtherCase = false;
    return wanted;
  }
};

DosPathResolver::DosPathResolver(HostDirectories& host, size_t longestPath)
    : Learnt(std::make_unique<Core>(host, longestPath)) {}

DosPathResolver::~DosPathResolver() = default;

ResolvedPath DosPathResolver::Resolve(std::string_view path, bool forCreate) { return Learnt->Resolve(path, forCreate); }

ResolvedPath DosPathResolver::Spelled(std::string_view path) { return Learnt->Spelled(path); }

std::string DosPathResolver::DriveVariable(char letter) {
  return IsDriveLetter(letter) ? Learnt->Drives.Directory(UpperAscii(letter)) : std::string();
}

bool DosPathResolver::ListsOtherCase() const { return Learnt->Listings.ListsOtherCase; }

std::vector<std::string> DosPathResolver::DirectoriesAhead(const std::vector<std::string>& storedPaths) {
  return Learnt->Ahead(storedPaths);
}

void DosPathResolver::StopListingAhead() { Learnt->Listings.ListsOtherCase = false; }

void DosPathResolver::Reset() { Learnt = std::make_unique<Core>(Learnt->Host, Learnt->LongestPath); }
