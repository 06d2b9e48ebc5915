// Test switch of the DOS path look-up (POSIX hosts): apart from dos_path.h
// so that the program's own callers never see it. Defined in
// dos_path-posix.cpp.
#pragma once

#include "platform/dos_path_resolver.h"

/// Has the look-ups, and the helpers that list directories ahead of them,
/// read the host's directories through `directories` (a test's, which may
/// count the listings and hand each call on to a KernelDirectories);
/// nullptr puts the kernel's own back.
void SetLookUpDirectories(HostDirectories* directories);
