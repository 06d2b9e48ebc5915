#include "bulletin/header.h"

#include "bulletin/panels.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A clock that stands still at each reading until the program waits for the
// next step; waiting past the last reading is a failure, not a hang.
std::vector<TimeOfDay> Readings;
size_t ReadingIndex = 0;
int Waits = 0;
int64_t MonotonicNow = 0;

TimeOfDay FakeTimeOfDay() { return Readings[ReadingIndex]; }
uint32_t FakeMilliseconds() { return 0; }
int64_t FakeMonotonic() { return MonotonicNow; }
void FakeWait() {
  ++Waits;
  MonotonicNow += 1;
  if (ReadingIndex + 1 == Readings.size()) throw std::runtime_error("waited past the last clock reading");
  ++ReadingIndex;
}

// A clock whose time of day never moves while 100 ms pass at every wait;
// and one whose monotonic clock stands still too.
void FrozenWait() {
  ++Waits;
  MonotonicNow += 100;
  if (Waits > 1000) throw std::runtime_error("still waiting for a frozen clock");
}
void AllFrozenWait() {
  if (++Waits > 100000) throw std::runtime_error("still waiting for a frozen clock");
}

class PanelChoice : public ::testing::Test {
 protected:
  void UseReadings(std::vector<TimeOfDay> readings) {
    Readings = std::move(readings);
    ReadingIndex = 0;
    Waits = 0;
    MonotonicNow = 0;
    SetClockSource({FakeTimeOfDay, FakeMilliseconds, FakeWait, FakeMonotonic});
  }
  void TearDown() override { UseHostClock(); }
};

// Readings at 22:45:30 whose hundredths give the draw named.
constexpr TimeOfDay kDraws0 = {22, 45, 30, 18};
constexpr TimeOfDay kDraws3 = {22, 45, 30, 28};
constexpr TimeOfDay kDraws15 = {22, 45, 30, 0};
constexpr TimeOfDay kDraws17 = {22, 45, 30, 6};
constexpr TimeOfDay kDraws18 = {22, 45, 30, 10};
constexpr TimeOfDay kDraws20 = {22, 45, 30, 16};

TEST(PanelDraw, FollowsTheGeneratorForBothSeedForms) {
  struct Case {
    uint32_t Seed;
    uint32_t Draw;
  };
  const Case cases[] = {
      {SeedFromTimeOfDay({0, 0, 0, 0}), 0},          // midnight: seed 0
      {SeedFromTimeOfDay({23, 10, 0, 0}), 1},        // hours and minutes only
      {SeedFromTimeOfDay({12, 34, 56, 78}), 16},     // every field
      {SeedFromTimeOfDay(kDraws3), 3},               // lowest accepted
      {SeedFromTimeOfDay(kDraws17), 17},             // highest accepted
      {SeedFromTimeOfDay(kDraws18), 18},             // lowest refused above
      {SeedFromMilliseconds(0), 0},                  // counter at boot
      {SeedFromMilliseconds(1000), 7},               // one second
      {SeedFromMilliseconds(10011), 3},              // lowest accepted
      {SeedFromMilliseconds(10002), 18},             // refused
      {SeedFromMilliseconds(86400000), 15},          // one day
      {SeedFromMilliseconds(4294967295u), 20},       // just before the wrap
  };
  for (const Case& c : cases) {
    RandomState = c.Seed;
    EXPECT_EQ(RandomBelow(21), c.Draw) << "seed " << c.Seed;
  }
}

TEST_F(PanelChoice, AnAcceptedReadingSelectsItsPanelAtOnce) {
  UseReadings({kDraws17});
  EXPECT_EQ(ChoosePanel(), 17);
  EXPECT_EQ(Waits, 0);
  UseReadings({kDraws3});
  EXPECT_EQ(ChoosePanel(), 3);
}

TEST_F(PanelChoice, ARefusedReadingWaitsForTheClockToMove) {
  UseReadings({kDraws18, kDraws18, kDraws18, kDraws15});
  EXPECT_EQ(ChoosePanel(), 15);
  EXPECT_EQ(Waits, 3);
}

TEST_F(PanelChoice, DrawsAgainAfterEachRefusal) {
  UseReadings({kDraws0, kDraws20, kDraws20, kDraws3});
  EXPECT_EQ(ChoosePanel(), 3);
  EXPECT_EQ(Waits, 3);
}

TEST_F(PanelChoice, AFrozenClockEndsTheWaitAfterTwoSeconds) {
  for (const TimeOfDay frozen : {kDraws0, kDraws18, kDraws20}) {
    UseReadings({frozen});
    SetClockSource({FakeTimeOfDay, FakeMilliseconds, FrozenWait, FakeMonotonic});
    // What the generator gives when it goes on from the refused draw.
    RandomState = SeedFromTimeOfDay(frozen);
    RandomBelow(21);
    uint32_t expected;
    do expected = RandomBelow(21);
    while (expected < 3 || expected > 17);
    EXPECT_EQ(ChoosePanel(), static_cast<int>(expected));
    EXPECT_GE(MonotonicNow, 2000);
    EXPECT_LE(MonotonicNow, 2100);
  }
}

TEST_F(PanelChoice, AClockFrozenWithItsMonotonicPartEndsTheWaitToo) {
  UseReadings({kDraws18});
  SetClockSource({FakeTimeOfDay, FakeMilliseconds, AllFrozenWait, FakeMonotonic});
  const int panel = ChoosePanel();
  EXPECT_GE(panel, 3);
  EXPECT_LE(panel, 17);
  EXPECT_EQ(MonotonicNow, 0);
  EXPECT_LE(Waits, 5000);
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string WrittenHeader(bool plainHeader) {
  TemporaryDirectory directory;
  const std::string path = directory.Path + "/HEADER.ANS";
  TextFile file;
  CreateText(file, path);
  WriteHeader(file, ChooseHeader(plainHeader));
  CloseText(file);
  return ReadWholeFile(path);
}

TEST_F(PanelChoice, WriteHeaderWritesTheChosenPanelWithLineEnds) {
  UseReadings({kDraws20, kDraws17});
  const std::string written = WrittenHeader(false);
  EXPECT_EQ(written, JoinedLines(PanelLines(17)));
  EXPECT_EQ(written.substr(written.size() - 4), "\r\n\r\n");
}

TEST_F(PanelChoice, WriteHeaderWritesThePlainFrameWithoutDrawing) {
  UseReadings({kDraws0});  // a draw would wait past the last reading
  EXPECT_EQ(WrittenHeader(true), JoinedLines(PlainFrameLines()));
}

}  // namespace
