#include "platform/warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A warning of 1,000 bytes, told apart by its number.
std::string LongWarning(size_t number) {
  std::string text = std::to_string(number) + " ";
  text.resize(1000, 'w');
  return text;
}

// What the run holds is bounded in bytes: the first warnings are kept whole
// and in order, up to the bound, and every one after the first that does
// not fit, however short, is only counted, in one last line; a new run
// starts with none.
TEST(Warnings, BeyondTheirBoundTheRestAreCountedInOneLastLine) {
  ClearWarnings();
  const size_t told = kWarningBytes / 1000 + 10;
  for (size_t number = 0; number < told; ++number) Warn(LongWarning(number));
  Warn("short");
  const std::vector<std::string>& held = Warnings();
  ASSERT_GE(held.size(), 2u);
  const size_t whole = held.size() - 1;
  size_t bytes = 0;
  for (size_t i = 0; i < whole; ++i) {
    EXPECT_EQ(held[i], LongWarning(i));
    bytes += WarningBytes(held[i].size());
  }
  EXPECT_LE(bytes + WarningBytes(held.back().size()), kWarningBytes);
  EXPECT_GT(bytes, kWarningBytes / 2);  // the bound is used, not given up early
  EXPECT_EQ(held.back(), std::to_string(told + 1 - whole) + " more warnings are left out: there is no room for them");

  ClearWarnings();
  Warn("short");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"short"});
  ClearWarnings();
}

}  // namespace
