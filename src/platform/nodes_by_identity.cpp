/*
 * Finds a directory's node by hashing its identity and probing Slots linearly; a slot leads to a
 * member, which is compared in full. Members are only appended, so Slots can be rebuilt from them
 * whenever it grows.
 */
#include "platform/nodes_by_identity.h"

#include <algorithm>

uint32_t NodesByIdentity::Find(const DirectoryIdentity& identity) const {
  if (Slots.empty()) return 0;
  const uint32_t device = DeviceNumber(identity.Device);
  for (size_t at = Start(identity); Slots[at] != kEmpty; at = Next(at)) {
    const Member& member = Members[Slots[at] - 1];
    if (member.Node != 0 && member.Inode == identity.Inode && member.Device == device) return member.Node;
  }
  return 0;
}

void NodesByIdentity::Add(const DirectoryIdentity& identity, uint32_t node) {
  const uint32_t device = DeviceNumber(identity.Device);
  if (device == Devices.size()) Devices.push_back(identity.Device);
  Members.push_back({identity.Inode, device, node});
  // The 33rd member makes 66 > 64, so 64 slots become 128; the empty ones left are what ends a
  // probe.
  if (2 * Members.size() > Slots.size()) {
    Slots.assign(std::max<size_t>(64, 2 * Slots.size()), kEmpty);
    for (size_t i = 0; i < Members.size(); ++i) Place(i);
  } else {
    Place(Members.size() - 1);
  }
}

void NodesByIdentity::Forget(uint32_t node) {
  // The member keeps its slot: emptying it would end the probe early for members placed beyond it.
  for (Member& member : Members)
    if (member.Node == node) member.Node = 0;
}

uint32_t NodesByIdentity::DeviceNumber(uint64_t device) const {
  return static_cast<uint32_t>(std::find(Devices.begin(), Devices.end(), device) - Devices.begin());
}

size_t NodesByIdentity::Start(const DirectoryIdentity& identity) const {
  return DirectoryIdentityHash{}(identity) & (Slots.size() - 1);
}

void NodesByIdentity::Place(size_t member) {
  size_t at = Start({Devices[Members[member].Device], Members[member].Inode});
  while (Slots[at] != kEmpty) at = Next(at);
  Slots[at] = static_cast<uint32_t>(member + 1);
}
