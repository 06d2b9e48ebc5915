// Test switch of the file replacement (POSIX hosts): apart from
// file_replacement.h so that the program's own callers never see it.
// Defined in file_replacement-posix.cpp.
#pragma once

/// The calls with which a replacement syncs its finished file to the disk
/// and closes it, each returning 0 or -1 with errno set, as the system's do.
struct ReplacementCalls {
  int (*Sync)(int descriptor);
  int (*Close)(int descriptor);
};

/// Has the replacements use these calls (a file layer that fails on
/// request); nullptr puts the system's own back.
void SetReplacementCalls(const ReplacementCalls* calls);
