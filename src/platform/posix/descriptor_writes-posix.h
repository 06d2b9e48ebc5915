// Writing all of a buffer to a descriptor on a POSIX host.
#pragma once

#include "platform/signals.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

/// Writes all of bytes, meeting a signal that interrupts a write before
/// going on; 0, or the errno of the first failure (a write that takes
/// nothing is a full disk).
inline int WriteAllTo(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(descriptor, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      HonourSignals();
      continue;
    }
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return 0;
}
