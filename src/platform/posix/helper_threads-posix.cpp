// The pool of helper threads on a POSIX host.
#include "platform/helper_threads.h"
#include "platform/helper_threads_testing.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr size_t kKinds = 2;
// Helpers at one kind of job at once, at most, and the threads that the
// first job of a kind starts (four in all): four bring files in (a cold
// disk serves several reads at once), two list directories (more make the
// scan's own allocations and locks dearer, and each thread that lists
// holds memory of its own).
constexpr std::array<size_t, kKinds> kMostAtOnce = {2, 4};

bool Allowed = true;
std::atomic<void (*)()> DescriptorHold{nullptr};  // a test's, or none
thread_local bool InHelper = false;  // this thread is one of the pool's

size_t KindIndex(HelperJobKind kind) { return kind == HelperJobKind::ListDirectory ? 0 : 1; }

}  // namespace

struct HelperPool::State {
  std::mutex Lock;
  std::condition_variable Work;  // a job queued, or the helpers stop
  std::condition_variable Idle;  // a job finished
  std::array<std::deque<std::string>, kKinds> Queues;  // under Lock
  std::array<HelperWork, kKinds> Works{};               // under Lock
  std::array<size_t, kKinds> UnderWay{};                // under Lock
  bool Stopping = false;                                // under Lock
  bool GaveWay = false;   // under Lock: no start again until Reopen
  // The main thread's only: the kinds of job whose threads were started
  // in this run.
  std::array<bool, kKinds> StartedFor{};
  std::vector<std::thread> Threads;  // the main thread's only

  // The kind of the next job to take, listings first; kKinds for none.
  size_t NextKind() const {
    for (size_t kind = 0; kind < kKinds; ++kind)
      if (!Queues[kind].empty() && UnderWay[kind] < kMostAtOnce[kind]) return kind;
    return kKinds;
  }

  // A helper: takes the next job and runs it unlocked.
  void Help() {
    InHelper = true;
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
      Work.wait(hold, [&] { return Stopping || NextKind() < kKinds; });
      if (Stopping) return;
      const size_t index = NextKind();
      std::deque<std::string>& queue = Queues[index];
      const HelperWork work = Works[index];
      std::string job = std::move(queue.front());
      queue.pop_front();
      ++UnderWay[index];
      hold.unlock();
      HelperJobEnd end = HelperJobEnd::Done;
      try {
        end = work(job);
      } catch (const std::bad_alloc&) {
        // The job is not done; the main thread does its part itself.
      }
      job = std::string();
      hold.lock();
      --UnderWay[index];
      if (end == HelperJobEnd::OutOfDescriptors) {
        // Give way: the descriptors are the main thread's for the rest of
        // the run. Every helper ends once its job is done.
        GaveWay = true;
        Stopping = true;
        for (auto& left : Queues) left.clear();
      }
      // A helper waiting for room at this kind of job may take one now.
      Work.notify_all();
      Idle.notify_all();
    }
  }

  // Starts threads up to as many as the kind of job takes at once, the
  // first time the kind is offered in a run.
  void StartFor(size_t kind) {
    if (StartedFor[kind]) return;
    StartedFor[kind] = true;
    // Every signal blocked in the threads, which inherit the mask.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      while (Threads.size() < kMostAtOnce[kind]) Threads.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      // As many as the host gave.
    } catch (const std::bad_alloc&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
};

HelperPool::HelperPool() : State_(new State) {}

HelperPool::~HelperPool() {
  Stop(HelperJobKind::ListDirectory);
  delete State_;
}

bool HelperPool::Offer(HelperJobKind kind, HelperWork work, std::vector<std::string>& jobs, size_t keepAtMost,
                       size_t& dropped) {
  State& state = *State_;
  const size_t index = KindIndex(kind);
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    if (state.GaveWay) {
      jobs.clear();
      return false;
    }
  }
  if (Allowed) state.StartFor(index);
  if (state.Threads.empty()) {
    jobs.clear();
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    if (state.GaveWay) {
      jobs.clear();
      return false;
    }
    state.Works[index] = work;
    std::deque<std::string>& queue = state.Queues[index];
    for (std::string& job : jobs) queue.push_back(std::move(job));
    // The oldest are the ones that the main thread has reached by now.
    while (queue.size() > keepAtMost) {
      queue.pop_front();
      ++dropped;
    }
  }
  jobs.clear();
  state.Work.notify_all();
  return true;
}

size_t HelperPool::Stop(HelperJobKind counted) {
  State& state = *State_;
  size_t dropped = 0;
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    state.Stopping = true;
    dropped = state.Queues[KindIndex(counted)].size();
    for (auto& queue : state.Queues) queue.clear();
  }
  state.Work.notify_all();
  for (std::thread& thread : state.Threads) thread.join();
  state.Threads.clear();
  std::lock_guard<std::mutex> hold(state.Lock);
  state.Stopping = false;
  // A pool that gave way stays stopped for the run; else a later job
  // starts the helpers again.
  if (!state.GaveWay) state.StartedFor = {};
  return dropped;
}

bool HelperPool::GiveWayForDescriptors() {
  State& state = *State_;
  if (state.Threads.empty()) return false;
  {
    std::lock_guard<std::mutex> hold(state.Lock);
    state.GaveWay = true;
  }
  Stop(HelperJobKind::ListDirectory);
  return true;
}

void HelperPool::Reopen() {
  State& state = *State_;
  Stop(HelperJobKind::ListDirectory);
  std::lock_guard<std::mutex> hold(state.Lock);
  state.GaveWay = false;
  state.StartedFor = {};
}

bool HelperPool::Running() const { return !State_->Threads.empty(); }

void WaitUntilIdle(HelperPool& pool) {
  HelperPool::State& state = *pool.State_;
  std::unique_lock<std::mutex> hold(state.Lock);
  state.Idle.wait(hold, [&] {
    return state.UnderWay == std::array<size_t, kKinds>{} && state.Queues[0].empty() && state.Queues[1].empty();
  });
}

void AllowHelperThreads(bool allowed) { Allowed = allowed; }

void HoldingDescriptor() {
  if (!InHelper) return;
  if (void (*const hold)() = DescriptorHold.load(std::memory_order_relaxed)) hold();
}

void SetHelperDescriptorHold(void (*hold)()) { DescriptorHold.store(hold, std::memory_order_relaxed); }

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

HelperPool& Helpers() {
  static HelperPool pool;
  return pool;
}
