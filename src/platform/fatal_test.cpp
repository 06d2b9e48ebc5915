#include "platform/fatal.h"

#include <gtest/gtest.h>

namespace {

// A step that goes past a failure only while failures are collected; an
// end without a failure (Ctrl-Break, a signal) ends the run either way.
TEST(FatalTest, GoingOnPastAFailureOnlyInACheck) {
  enum class Step { Succeeds, Fails, Interrupted };
  const struct {
    bool Collecting;
    Step Does;
    bool GoesOn;       // the result, when the step does not end the run
    int EndStatus;     // the status it ends with, else 0
    size_t Collected;  // failures collected afterwards
  } cases[] = {
      {false, Step::Succeeds, true, 0, 0},      // a run's step that works
      {false, Step::Fails, false, 2, 0},        // a run ends at a failure
      {true, Step::Succeeds, true, 0, 0},       // a check's step that works
      {true, Step::Fails, false, 0, 1},         // a check collects it and goes on
      {true, Step::Interrupted, false, 255, 0}, // Ctrl-Break ends a check too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Does) + (c.Collecting ? 10 : 0));
    ClearPendingFailure();
    CollectFailures(c.Collecting);
    int ended = 0;
    bool result = false;
    try {
      result = GoOnPastFailure([&] {
        if (c.Does == Step::Fails) FatalIoError({kFileNotFound, IoOperation::OpenRecordFile, "A.FA", "A.FA", 0, {}, {}});
        if (c.Does == Step::Interrupted) EndProgram(kBreakStatus);
      });
    } catch (const ProgramEnd& end) {
      ended = end.Status;
    }
    EXPECT_EQ(ended, c.EndStatus);
    if (ended == 0) {
      EXPECT_EQ(result, c.GoesOn);
    }
    ASSERT_EQ(CollectedFailures().size(), c.Collected);
    if (c.Collected > 0) {
      EXPECT_EQ(CollectedFailures()[0].StoredPath, "A.FA");
      EXPECT_EQ(PendingFailure().Code, 0) << "collected, not pending";
    }
  }
  CollectFailures(false);
  ClearPendingFailure();
}

}  // namespace
