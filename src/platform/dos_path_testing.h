// Test hooks of the DOS path look-up (POSIX hosts): apart from dos_path.h so
// that the program's own callers never see them. Defined in
// host_directories-posix.cpp.
#pragma once

#include <cstdint>

/// Has the hook called for each directory whose names the look-ups read,
/// with its device and inode; nullptr for none.
void SetDirectoryListingHook(void (*hook)(uint64_t device, uint64_t inode));
