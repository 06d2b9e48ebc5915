// Read-ahead on a POSIX host: helper threads open each offered regular file
// without blocking and ask the kernel to read it into the page cache
// (POSIX_FADV_WILLNEED). In mode Auto the reader's own first files are
// probed with RWF_NOWAIT reads: the helpers start only once one of them is
// not cached, so that a warm run stays a single thread (whose allocations
// and locks the C library keeps cheap).
#include "platform/read_ahead.h"

#include "platform/helper_threads.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kHelpers = 4;
// In mode Auto, so many cached files in a row end the probing.
constexpr size_t kWarmProbeFiles = 64;

// The shared state. It is never destroyed, so that helpers still running
// when the program ends (they never should) meet no destroyed object.
struct ReadAheadState {
  std::mutex Lock;
  std::condition_variable Work;
  std::deque<std::string> Offers;  // under Lock
  bool Stopping = false;           // under Lock
  ReadAheadCounts Counts;          // under Lock
  std::vector<std::thread> Helpers;  // the main thread's only
  size_t CachedInARow = 0;         // the main thread's only
  bool Probing = false;            // the main thread's only
};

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

// Asks the kernel to read a regular file; false if it is none.
bool FetchFile(const std::string& path) {
  // Only a regular file is opened at all: opening a FIFO or a device can
  // act on it (a writer waiting for its reader, a tape that rewinds).
  struct stat found {};
  if (stat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular) posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  close(fd);
  return regular;
}

void Help() {
  ReadAheadState& state = State();
  std::unique_lock<std::mutex> hold(state.Lock);
  std::string path;
  while (WaitForJob(hold, state.Work, state.Stopping, state.Offers, path)) {
    hold.unlock();
    const bool fetched = FetchFile(path);
    path = std::string();
    hold.lock();
    ++(fetched ? state.Counts.Fetched : state.Counts.Refused);
  }
}

// The helpers start with the first offer, so that a board of one list
// starts none.
void StartHelpers(ReadAheadState& state) {
  StartHelperThreads(state.Helpers, kHelpers, Help);
  if (state.Helpers.empty()) Active.store(false, std::memory_order_relaxed);
}

}  // namespace

void SetReadAheadMode(ReadAheadMode mode) { Mode = mode; }

void StartReadAhead() {
  StopReadAhead();
  if (Mode == ReadAheadMode::Off) return;
  ReadAheadState& state = State();
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    state.Stopping = false;
    state.Offers.clear();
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
  ReadAheadState& state = State();
  if (state.Helpers.empty()) StartHelpers(state);
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    for (std::string& path : hostPaths) state.Offers.push_back(std::move(path));
    // The oldest offers are ones that the reader has reached by now.
    while (state.Offers.size() > kReadAheadWindow) {
      state.Offers.pop_front();
      ++state.Counts.Dropped;
    }
  }
  hostPaths.clear();
  state.Work.notify_all();
}

void StopReadAhead() {
  Active.store(false, std::memory_order_relaxed);
  ReadAheadState& state = State();
  state.Probing = false;
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    state.Stopping = true;
    state.Counts.Dropped += state.Offers.size();
    state.Offers.clear();
  }
  state.Work.notify_all();
  for (std::thread& helper : state.Helpers) helper.join();
  state.Helpers.clear();
}

ReadAheadCounts ReadAheadTotals() {
  ReadAheadState& state = State();
  std::lock_guard<std::mutex> hold(state.Lock);
  return state.Counts;
}
