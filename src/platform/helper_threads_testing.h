// Test hooks of the helper threads (POSIX hosts): switches that only tests
// turn, apart from helper_threads.h so that the program's own callers never
// see them. Defined in helper_threads-posix.cpp.
#pragma once

/// How long each job holds its descriptor from now on (0 at start), so that
/// tests can have the helpers hold descriptors whenever the main thread
/// opens one (HoldingDescriptor).
void SetHelperDescriptorHold(int milliseconds);
/// Whether the pool may start helpers at all (on at program start): the
/// switch of tests that run the same board with and without them.
void AllowHelperThreads(bool allowed);
