// DOS paths on a POSIX file system.
//
// A board copied from a FAT drive often has its names in another case than
// the stored paths spell them, so that every open misses the spelled name.
// The look-up then learns, for the rest of the run, the entries of each
// directory it had to list and the host directory that each stored
// directory leads to: every directory is listed at most once, and a board
// of many areas costs a few hash and binary-search steps per path.
#include "platform/dos_path.h"

#include "platform/fatal.h"
#include "platform/messages.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Orders names by their ASCII upper-case form: names equal ignoring case
// compare equal.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The entries of one directory as listed once.
struct DirectoryListing {
  std::string Names;             // every name, each ended by a NUL
  std::vector<uint32_t> Sorted;  // their offsets, by folded name, then as spelled
};

std::string_view NameAt(const DirectoryListing& listing, uint32_t offset) {
  return std::string_view(listing.Names.data() + offset);
}

struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using ByName = std::unordered_map<std::string, Value, TransparentHash, std::equal_to<>>;

// What the run has learnt about the host's directories.
struct PathCache {
  std::array<std::optional<std::string>, 26> Drives;  // KAVRO_DRIVE_A to _Z as read
  ByName<DirectoryListing> Listings;                   // by host directory
  ByName<std::string> Directories;  // stored path up to its last separator -> host directory
};

PathCache Cache;

// The directory that drive letter (upper case) is mapped to; empty if none.
const std::string& DriveDirectory(char letter) {
  std::optional<std::string>& drive = Cache.Drives[static_cast<size_t>(letter - 'A')];
  if (!drive) {
    char variable[] = "KAVRO_DRIVE_X";
    variable[sizeof variable - 2] = letter;
    const char* directory = std::getenv(variable);
    drive = directory == nullptr ? "" : directory;
  }
  return *drive;
}

// The host directory that a stored path is relative to, and the rest.
struct PathStart {
  std::string_view Base;  // ".", "/" or a drive's directory
  std::string_view Rest;  // without the separators that lead it
  char Drive = 0;         // the drive letter (upper case), 0 if none
};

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

std::string Join(std::string_view directory, std::string_view name) {
  if (directory == ".") return std::string(name);
  std::string joined;
  joined.reserve(directory.size() + 1 + name.size());
  joined = directory;
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// 0 when the name exists, else why not (errno).
int LookUpError(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? 0 : errno;
}

ResolvedPath PathResult(std::string hostPath, int code, std::string reason = {}) {
  ResolvedPath result;
  result.HostPath = std::move(hostPath);
  result.Code = code;
  result.Reason = std::move(reason);
  return result;
}

ResolvedPath Found(std::string hostPath) { return PathResult(std::move(hostPath), 0); }

ResolvedPath UnmappedDrive(std::string_view path) {
  const char drive = UpperAscii(path[0]);
  return PathResult({}, kPathNotFound,
                 std::string("drive ") + drive + ": is not mapped (set KAVRO_DRIVE_" + drive + " to its directory)");
}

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
    reason += std::string(": cannot list it: ") + std::strerror(error);
  const int code = error == ENOENT ? kPathNotFound : CodeForOpenError(error);
  return PathResult(std::move(candidate), code, std::move(reason));
}

// Lists the directory into the cache; null, with errno, if it cannot be read.
const DirectoryListing* ListDirectory(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  DirectoryListing listing;
  while (dirent* entry = readdir(dir)) {
    listing.Sorted.push_back(static_cast<uint32_t>(listing.Names.size()));
    listing.Names += entry->d_name;
    listing.Names += '\0';
  }
  closedir(dir);
  std::sort(listing.Sorted.begin(), listing.Sorted.end(), [&](uint32_t a, uint32_t b) {
    const std::string_view x = NameAt(listing, a), y = NameAt(listing, b);
    const int folded = CompareFolded(x, y);
    return folded != 0 ? folded < 0 : x < y;
  });
  listing.Names.shrink_to_fit();
  listing.Sorted.shrink_to_fit();
  return &Cache.Listings.insert_or_assign(directory, std::move(listing)).first->second;
}

// The entry spelled as wanted, else of the entries equal to it ignoring
// case the one that sorts first, so that the choice is repeatable; empty
// when there is none.
std::string_view FindInListing(const DirectoryListing& listing, std::string_view wanted) {
  auto entry = std::lower_bound(listing.Sorted.begin(), listing.Sorted.end(), wanted,
                                [&](uint32_t offset, std::string_view name) {
                                  return CompareFolded(NameAt(listing, offset), name) < 0;
                                });
  std::string_view first;
  for (; entry != listing.Sorted.end(); ++entry) {
    const std::string_view name = NameAt(listing, *entry);
    if (CompareFolded(name, wanted) != 0) break;
    if (name == wanted) return name;
    if (first.empty()) first = name;
  }
  return first;
}

// One part of a path looked up in a host directory.
struct PartLookup {
  std::string HostPath;  // the part as found, or as spelled when missing
  bool Missing = false;
  std::optional<ResolvedPath> Failed;  // the look-up itself failed
};

PartLookup LookUpPart(const std::string& directory, std::string_view name, const PathStart& start) {
  PartLookup part;
  part.HostPath = Join(directory, name);
  // A name or path longer than the host takes is one that DOS could not
  // take either.
  const auto tooLong = [&] { part.Failed = PathResult(part.HostPath, kPathNotFound, std::strerror(ENAMETOOLONG)); };
  if (part.HostPath.size() >= PATH_MAX) {
    tooLong();
    return part;
  }
  const auto cached = Cache.Listings.find(directory);
  const DirectoryListing* listing = cached == Cache.Listings.end() ? ListDirectory(directory) : &cached->second;
  if (listing == nullptr) {
    // A directory that cannot be listed may still be searched: a name
    // spelled as it is on the host is found in it.
    const int listError = errno;
    const int error = LookUpError(part.HostPath);
    if (error == ENAMETOOLONG)
      tooLong();
    else if (error != 0)
      part.Failed = ListingFailure(part.HostPath, directory, start, listError);
    return part;
  }
  const std::string_view match = FindInListing(*listing, name);
  if (!match.empty()) {
    if (match != name) part.HostPath = Join(directory, match);
    return part;
  }
  // Missing from the listing: it may be a name the host cannot take, or
  // one made since the listing.
  const int error = LookUpError(part.HostPath);
  if (error == ENAMETOOLONG) tooLong();
  part.Missing = error != 0;
  return part;
}

// True when what the run has learnt shows that the path as spelled leads
// nowhere: a directory on the way was listed and has no entry spelled so.
bool KnownMissingAsSpelled(const PathStart& start) {
  if (Cache.Listings.empty()) return false;
  auto listing = Cache.Listings.find(start.Base);
  std::string directory;
  size_t begin = 0;
  for (size_t i = 0; i <= start.Rest.size(); ++i) {
    if (i < start.Rest.size() && !IsSeparator(start.Rest[i])) continue;
    if (i > begin) {
      if (listing == Cache.Listings.end()) return false;
      const std::string_view part = start.Rest.substr(begin, i - begin);
      if (FindInListing(listing->second, part) != part) return true;
      directory = Join(directory.empty() ? start.Base : std::string_view(directory), part);
      listing = Cache.Listings.find(directory);
    }
    begin = i + 1;
  }
  return false;
}

// The host directory that the stored directory leads to: every part of it
// must be found. Learnt for the rest of the run.
std::optional<ResolvedPath> ResolveDirectory(std::string_view stored, const PathStart& start, std::string_view parts,
                                             std::string& host) {
  if (const auto known = Cache.Directories.find(stored); known != Cache.Directories.end()) {
    host = known->second;
    return std::nullopt;
  }
  host = start.Base;
  size_t begin = 0;
  for (size_t i = 0; i <= parts.size(); ++i) {
    if (i < parts.size() && !IsSeparator(parts[i])) continue;
    if (i > begin) {
      PartLookup part = LookUpPart(host, parts.substr(begin, i - begin), start);
      if (part.Failed) return part.Failed;
      if (part.Missing) return PathResult(std::move(part.HostPath), kPathNotFound, "no such directory");
      host = std::move(part.HostPath);
    }
    begin = i + 1;
  }
  Cache.Directories.emplace(stored, host);
  return std::nullopt;
}

}  // namespace

ResolvedPath SpelledDosPath(std::string_view path) {
  PathStart start;
  if (!SplitBase(path, start)) return UnmappedDrive(path);
  // Where the spelled path is known to lead nowhere, trying it would only
  // cost a failing open: the look-up that the failure leads to is made now.
  if (KnownMissingAsSpelled(start)) {
    ResolvedPath resolved = ResolveDosPath(path, false);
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
  for (const char c : start.Rest) host += c == '\\' ? '/' : c;
  if (host.empty()) host = ".";
  return result;
}

ResolvedPath ResolveDosPath(std::string_view path, bool forCreate) {
  PathStart start;
  if (!SplitBase(path, start)) return UnmappedDrive(path);
  size_t nameStart = start.Rest.size();
  while (nameStart > 0 && !IsSeparator(start.Rest[nameStart - 1])) --nameStart;
  const std::string_view name = start.Rest.substr(nameStart);

  std::string directory;
  if (auto failed = ResolveDirectory(path.substr(0, path.size() - name.size()), start,
                                     start.Rest.substr(0, nameStart), directory))
    return std::move(*failed);
  // A path that ends with a separator names the directory itself.
  if (name.empty()) {
    if (!path.empty() && IsSeparator(path.back()) && directory.back() != '/') directory += '/';
    return Found(std::move(directory));
  }
  PartLookup part = LookUpPart(directory, name, start);
  if (part.Failed) return std::move(*part.Failed);
  if (part.Missing) {
    if (!forCreate) return PathResult(std::move(part.HostPath), kFileNotFound);
    // The caller makes the name: a later look-up lists the directory anew.
    Cache.Listings.erase(directory);
  }
  return Found(std::move(part.HostPath));
}

void ResetDosPathCache() { Cache = PathCache{}; }
