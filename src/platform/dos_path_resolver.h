// The case-insensitive look-up of DOS paths, host-neutral, over a small
// interface to the host's directories (POSIX: host_directories-posix.cpp;
// tests: a file system in memory). "\" and "/" separate, "X:" is the
// directory in KAVRO_DRIVE_X, and each part is the name as spelled, else
// the first name equal to it ignoring ASCII case in byte order.
#pragma once

#include "platform/dos_path.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// What a host directory is, whatever path leads to it (its device and
/// inode): a directory reached through a link is the same one.
struct DirectoryIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const DirectoryIdentity&) const = default;
};

/// A hash of an identity, for the sets and maps keyed by it.
struct DirectoryIdentityHash {
  size_t operator()(const DirectoryIdentity& identity) const {
    return std::hash<uint64_t>{}(identity.Inode * 0x9E3779B97F4A7C15ull ^ identity.Device);
  }
};

/// How a listing of a host directory went.
struct DirectoryListing {
  int Error = 0;               // 0, else the errno of the failure
  DirectoryIdentity Identity;  // where Error is 0
  bool ListedBefore = false;   // the caller had its names already: none read
  std::string Names;           // each ended by a zero byte, without "." and ".."
};

/// Whether the directory of this identity was listed before.
using ListedBefore = std::function<bool(const DirectoryIdentity&)>;

/// The host's directories as the resolver asks about them.
class HostDirectories {
 public:
  virtual ~HostDirectories() = default;
  /// Lists the directory at the host path: its identity, and its names
  /// unless listedBefore(identity) says that they are known already.
  virtual DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) = 0;
  /// 0 when something is at the host path (a link as itself), else the
  /// errno of why not.
  virtual int Exists(const std::string& hostPath) = 0;
  /// The host directory that drive X (an upper-case letter) stands for:
  /// the value of KAVRO_DRIVE_X, empty where it is not set.
  virtual std::string DriveVariable(char letter) = 0;
};

/// The look-up, with what it learns about the host's directories for the
/// rest of a run: every directory is listed at most once (once per
/// identity), and a path costs a binary search per part, or one for its
/// name alone when it is in the same stored directory as the path before.
class DosPathResolver {
 public:
  /// Over the host's directories, whose paths are shorter than longestPath.
  DosPathResolver(HostDirectories& host, size_t longestPath);
  ~DosPathResolver();
  DosPathResolver(const DosPathResolver&) = delete;
  DosPathResolver& operator=(const DosPathResolver&) = delete;

  /// ResolveDosPath.
  ResolvedPath Resolve(std::string_view path, bool forCreate);
  /// SpelledDosPath.
  ResolvedPath Spelled(std::string_view path);
  /// DriveVariableValue.
  std::string DriveVariable(char letter);
  /// DosLookUpsListOtherCase.
  bool ListsOtherCase() const;
  /// The host directories that these stored paths lead into, where what
  /// was learnt shows which they are and they are not listed yet; each is
  /// given once a run. Where it gives none, ListsOtherCase is false until a
  /// directory is listed again.
  std::vector<std::string> DirectoriesAhead(const std::vector<std::string>& storedPaths);
  /// Has ListsOtherCase false until a directory is listed again (no helper
  /// to list ahead).
  void StopListingAhead();
  /// Forgets everything learnt, the drive variables included.
  void Reset();

 private:
  struct Core;
  std::unique_ptr<Core> Learnt;
};
