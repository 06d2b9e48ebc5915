// The helper threads of a run (POSIX hosts): one small pool that works in
// the background for the main thread, on two kinds of job, both about a
// host path: bringing a file into the host's cache (the read-ahead) and
// listing a directory (the look-up's listing ahead). The helpers decide
// nothing about the run: a job they do not do is done by the main thread
// as ever, so they can never change how a run ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// The kinds of job; a helper takes a listing before a file to bring in,
/// as the scan needs the directory first.
enum class HelperJobKind { ListDirectory, BringIntoCache };

/// How a job ended: done (well or not, as the job itself records), or
/// stopped for want of a descriptor, where the helpers give way to the main
/// thread for the rest of the run.
enum class HelperJobEnd { Done, OutOfDescriptors };

/// The work of one kind of job, run by a helper without the pool's lock;
/// an allocation failure in it drops the job.
using HelperWork = HelperJobEnd (*)(const std::string& hostPath);

/// The pool. Its threads start with the first job offered, at most once
/// between two Reopen calls (once per run), with every signal blocked in
/// them, so that signals stay with the main thread; they are joined by Stop,
/// at the latest when the pool is destroyed. Only the main thread calls it,
/// but for the state questions of tests.
class HelperPool {
 public:
  HelperPool();
  ~HelperPool();
  HelperPool(const HelperPool&) = delete;
  HelperPool& operator=(const HelperPool&) = delete;

  /// Hands jobs of a kind to the helpers (the vector is left empty),
  /// starting them where none runs yet in this run; of the queued jobs of
  /// that kind, only the newest keepAtMost stay. False, with nothing
  /// queued, where no helper works (none could start, or they gave way).
  /// Adds the queued jobs that were dropped to `dropped`.
  bool Offer(HelperJobKind kind, HelperWork work, std::vector<std::string>& jobs, size_t keepAtMost, size_t& dropped);
  /// Stops the helpers, drops the jobs not taken and waits for the jobs
  /// under way: how many of the kind `counted` were dropped. The pool
  /// starts again only after Reopen where the helpers gave way.
  size_t Stop(HelperJobKind counted);
  /// For the main thread that met the descriptor limit: where helpers run,
  /// stops them for the rest of the run (they may be the ones that hold
  /// descriptors) and returns true, so that the call may be tried once more.
  bool GiveWayForDescriptors();
  /// Allows a start again (the start of a run).
  void Reopen();
  /// Whether a helper thread runs.
  bool Running() const;

 private:
  friend void WaitUntilIdle(HelperPool& pool);
  struct State;
  State* State_;
};

/// The program's one pool.
HelperPool& Helpers();
/// Whether the system error says that no descriptor is left (EMFILE,
/// ENFILE): where the helpers give way to the main thread.
bool OutOfDescriptors(int error);
/// Called by a job while it holds a descriptor: in a helper thread, does
/// what tests ask (SetHelperDescriptorHold, helper_threads_testing.h), so
/// that they can have the helpers hold descriptors whenever the main thread
/// opens one; else returns at once.
void HoldingDescriptor();
