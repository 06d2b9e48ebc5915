// What the read-ahead did, for tests: apart from read_ahead.h so that the
// program's own callers never see it. Defined with each host's read-ahead.
#pragma once

#include <cstddef>

/// What the helpers did since StartReadAhead.
struct ReadAheadCounts {
  size_t Fetched = 0;  // regular files whose reading was started
  size_t Refused = 0;  // offers that did not open or were no regular file
  size_t Dropped = 0;  // offers left behind by the reader before a helper took them
};
ReadAheadCounts ReadAheadTotals();
