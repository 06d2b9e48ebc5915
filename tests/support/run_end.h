// In-process tests of code that may end the run: the status it ends with.
#pragma once

#include "platform/fatal.h"

/// The status with which body ends the run, or `returned` when it returns.
template <typename Body>
int RunEndStatus(Body body, int returned = 0) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.Status;
  }
  return returned;
}
