// Threads that work in the background for the main thread (POSIX hosts).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/// Starts up to `count` threads running work, added to `threads`, with
/// every signal blocked in them: signals stay with the main thread, whose
/// waiting system calls they interrupt. As many start as the host gives,
/// or none.
void StartHelperThreads(std::vector<std::thread>& threads, int count, void (*work)());

/// A helper's wait for its next job: holding `hold`, waits until there are
/// jobs or `stopping` is set; false once it is, else true with the first
/// job taken off the queue.
template <typename Job>
bool WaitForJob(std::unique_lock<std::mutex>& hold, std::condition_variable& work, const bool& stopping,
                std::deque<Job>& jobs, Job& job) {
  work.wait(hold, [&] { return stopping || !jobs.empty(); });
  if (stopping) return false;
  job = std::move(jobs.front());
  jobs.pop_front();
  return true;
}
