// Where the hosts' signal handlers record an ending signal (signals.cpp
// reads it; signals-posix.cpp and signals-win32.cpp record it).
#pragma once

#include <csignal>

/// The first ending signal recorded, 0 if none.
extern volatile std::sig_atomic_t RecordedSignalNumber;

/// Records the signal unless one is recorded already; safe in a signal
/// handler.
inline void RecordEndingSignal(int signalNumber) {
  if (RecordedSignalNumber == 0) RecordedSignalNumber = signalNumber;
}
