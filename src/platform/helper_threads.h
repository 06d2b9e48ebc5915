// Threads that work in the background for the main thread (POSIX hosts).
#pragma once

#include <thread>
#include <vector>

/// Starts up to `count` threads running work, added to `threads`, with
/// every signal blocked in them: signals stay with the main thread, whose
/// waiting system calls they interrupt. As many start as the host gives,
/// or none.
void StartHelperThreads(std::vector<std::thread>& threads, int count, void (*work)());
