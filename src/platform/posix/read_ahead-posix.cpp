// Read-ahead on a POSIX host: helper threads open each offered regular file
// without blocking and ask the kernel to read it into the page cache
// (POSIX_FADV_WILLNEED). In mode Auto the reader's own first files are
// probed with RWF_NOWAIT reads: the helpers start only once one of them is
// not cached, so that a warm run stays a single thread (whose allocations
// and locks the C library keeps cheap).
#include "platform/read_ahead.h"
#include "platform/read_ahead_testing.h"

#include "platform/posix/held_directory-posix.h"
#include "platform/helper_threads.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

// In mode Auto, so many cached files in a row end the probing.
constexpr size_t kWarmProbeFiles = 64;

// The main thread's, but for the counts, which the helpers add to.
struct ReadAheadState {
  std::mutex CountsLock;
  ReadAheadCounts Counts;   // under CountsLock
  size_t CachedInARow = 0;
  bool Probing = false;
};

// Never destroyed, so that no helper can meet a destroyed object.
ReadAheadState& State() {
  static ReadAheadState* const state = new ReadAheadState;
  return *state;
}

ReadAheadMode Mode = ReadAheadMode::Auto;
std::atomic<bool> Active{false};

// Whether the page holding the byte at offset is in the page cache: a read
// that must not wait tells, or, where the host has no such read, mincore on
// a mapping of that page.
bool IsCached(int fd, off_t offset) {
  char byte;
  iovec into{&byte, 1};
  if (preadv2(fd, &into, 1, offset, RWF_NOWAIT) >= 0) return true;
  if (errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS) return false;
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return false;
  const off_t page = offset - offset % pageSize;
  void* const mapped = mmap(nullptr, static_cast<size_t>(pageSize), PROT_READ, MAP_SHARED, fd, page);
  if (mapped == MAP_FAILED) return false;
  unsigned char resident = 0;
  const bool cached = mincore(mapped, static_cast<size_t>(pageSize), &resident) == 0 && (resident & 1) != 0;
  munmap(mapped, static_cast<size_t>(pageSize));
  return cached;
}

void Count(size_t ReadAheadCounts::*counter, size_t n = 1) {
  ReadAheadState& state = State();
  std::lock_guard<std::mutex> hold(state.CountsLock);
  state.Counts.*counter += n;
}

// A helper's job: asks the kernel to read a regular file. Where no
// descriptor is left, the helpers give way to the reader.
HelperJobEnd FetchFile(const std::string& path) {
  // Only a regular file is opened at all: opening a FIFO or a device can
  // act on it (a writer waiting for its reader, a tape that rewinds).
  struct stat found {};
  if (stat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) {
    Count(&ReadAheadCounts::Refused);
    return HelperJobEnd::Done;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Count(&ReadAheadCounts::Refused);
    return OutOfDescriptors(errno) ? HelperJobEnd::OutOfDescriptors : HelperJobEnd::Done;
  }
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular) posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  HoldingDescriptor();
  close(fd);
  Count(regular ? &ReadAheadCounts::Fetched : &ReadAheadCounts::Refused);
  return HelperJobEnd::Done;
}

}  // namespace

void SetReadAheadMode(ReadAheadMode mode) { Mode = mode; }

void StartReadAhead() {
  StopReadAhead();
  // A scan's helpers start anew, also where the last run's gave way.
  Helpers().Reopen();
  AllowHeldDirectory(true);
  if (Mode == ReadAheadMode::Off) return;
  ReadAheadState& state = State();
  {
    std::lock_guard<std::mutex> hold(state.CountsLock);
    state.Counts = ReadAheadCounts{};
  }
  state.CachedInARow = 0;
  state.Probing = Mode == ReadAheadMode::Auto;
  Active.store(Mode == ReadAheadMode::Always, std::memory_order_relaxed);
}

void NoteOpenedFile(const RecordFile& file) {
  ReadAheadState& state = State();
  if (!state.Probing || file.Descriptor < 0 || file.Length == 0) return;
  const off_t last = static_cast<off_t>(std::min<uint64_t>(file.Length - 1, INT64_MAX));
  if (IsCached(file.Descriptor, 0) && IsCached(file.Descriptor, last)) {
    if (++state.CachedInARow >= kWarmProbeFiles) state.Probing = false;
    return;
  }
  state.Probing = false;
  Active.store(true, std::memory_order_relaxed);
}

bool ReadAheadActive() { return Active.load(std::memory_order_relaxed); }

void ReadAheadFiles(std::vector<std::string>& hostPaths) {
  if (!ReadAheadActive() || hostPaths.empty()) {
    hostPaths.clear();
    return;
  }
  size_t dropped = 0;
  // No helper to take them (none started, or they gave way): the reading
  // goes on alone.
  if (!Helpers().Offer(HelperJobKind::BringIntoCache, FetchFile, hostPaths, kReadAheadWindow, dropped))
    Active.store(false, std::memory_order_relaxed);
  Count(&ReadAheadCounts::Dropped, dropped);
}

void StopReadAhead() {
  AllowHeldDirectory(false);
  Active.store(false, std::memory_order_relaxed);
  State().Probing = false;
  Count(&ReadAheadCounts::Dropped, Helpers().Stop(HelperJobKind::BringIntoCache));
}

ReadAheadCounts ReadAheadTotals() {
  ReadAheadState& state = State();
  std::lock_guard<std::mutex> hold(state.CountsLock);
  return state.Counts;
}
