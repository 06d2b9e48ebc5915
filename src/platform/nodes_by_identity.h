// The table of the listed directories by their identity (device and
// inode), for the DOS path look-up: a directory reached through another
// path shares the first listing of it.
#pragma once

#include "platform/dos_path_resolver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// The node whose listing holds a listed directory's entries, by the
/// directory's identity: the listed directories in one vector and a table of
/// their places (open addressing), so that a board of many thousand
/// directories makes no allocation per directory.
class NodesByIdentity {
 public:
  /// The node listed for the identity, 0 if none.
  uint32_t Find(const DirectoryIdentity& identity) const;
  /// Adds the node as the one listed for the identity (none is yet).
  void Add(const DirectoryIdentity& identity, uint32_t node);
  /// Forgets the node where it is listed for an identity (rare: a name is
  /// made in its directory).
  void Forget(uint32_t node);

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
  uint32_t DeviceNumber(uint64_t device) const;
  size_t Start(const DirectoryIdentity& identity) const;
  size_t Next(size_t at) const { return (at + 1) & (Slots.size() - 1); }
  void Place(size_t member);
  std::vector<uint64_t> Devices;
  std::vector<Member> Members;
  std::vector<uint32_t> Slots;  // a power of two of them, half used at most
};
