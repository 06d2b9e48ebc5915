#include "platform/nodes_by_identity.h"

#include <gtest/gtest.h>

namespace {

TEST(NodesByIdentity, FindsEachNodeByDeviceAndInode) {
  NodesByIdentity table;
  EXPECT_EQ(table.Find({1, 2}), 0u);  // an empty table
  // Enough members for the table to grow several times; the same inodes on
  // a second device are other directories.
  constexpr uint32_t kMembers = 1000;
  for (uint32_t i = 1; i <= kMembers; ++i) {
    table.Add({7, i}, i);
    table.Add({9, i}, kMembers + i);
  }
  for (uint32_t i = 1; i <= kMembers; ++i) {
    EXPECT_EQ(table.Find({7, i}), i);
    EXPECT_EQ(table.Find({9, i}), kMembers + i);
  }
  EXPECT_EQ(table.Find({7, kMembers + 1}), 0u);  // an inode never added
  EXPECT_EQ(table.Find({8, 1}), 0u);             // a device never seen
}

TEST(NodesByIdentity, AForgottenNodeIsFoundNoMoreAndItsIdentityMayComeAgain) {
  NodesByIdentity table;
  table.Add({1, 10}, 3);
  table.Add({1, 11}, 4);
  table.Forget(3);
  EXPECT_EQ(table.Find({1, 10}), 0u);
  EXPECT_EQ(table.Find({1, 11}), 4u);
  table.Add({1, 10}, 5);  // listed anew
  EXPECT_EQ(table.Find({1, 10}), 5u);
}

}  // namespace
