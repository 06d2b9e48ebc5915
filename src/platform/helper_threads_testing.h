// Test hooks of the helper threads (POSIX hosts): switches that only tests
// turn, apart from helper_threads.h so that the program's own callers never
// see them. Defined in helper_threads-posix.cpp.
#pragma once

/// What each job does while it holds its descriptor from now on (nothing at
/// start; nullptr for nothing again), so that tests can have the helpers
/// hold descriptors whenever the main thread opens one (HoldingDescriptor).
void SetHelperDescriptorHold(void (*hold)());
/// Whether the pool may start helpers at all (on at program start): the
/// switch of tests that run the same board with and without them.
void AllowHelperThreads(bool allowed);

class HelperPool;
/// Waits until no job of the pool is queued or under way.
void WaitUntilIdle(HelperPool& pool);
