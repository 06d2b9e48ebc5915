/*
 * Starts up to `count` threads with every signal blocked: a new thread inherits its creator's
 * mask, which is put back afterwards.
 */
#include "platform/helper_threads.h"

#include <signal.h>

#include <system_error>

void StartHelperThreads(std::vector<std::thread>& threads, int count, void (*work)()) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    for (int i = 0; i < count; ++i) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // As many as the host gave.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
