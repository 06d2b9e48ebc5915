// The pool of helper threads: what a job may do to it, and what it never
// does to the run.
#include "platform/helper_threads.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<int> Done{0};
std::atomic<bool> SignalsBlocked{false};

// A job by its text: "throw" fails to allocate, "full" finds no
// descriptor left, anything else is done.
HelperJobEnd Job(const std::string& what) {
  if (what == "throw") throw std::bad_alloc();
  if (what == "full") return HelperJobEnd::OutOfDescriptors;
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  SignalsBlocked = sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGINT) == 1;
  ++Done;
  return HelperJobEnd::Done;
}

bool Offer(HelperPool& pool, std::vector<std::string> jobs) {
  size_t dropped = 0;
  return pool.Offer(HelperJobKind::ListDirectory, Job, jobs, 64, dropped);
}

TEST(HelperPool, AFailedAllocationDropsOnlyItsJobAndNoDescriptorMakesThePoolGiveWay) {
  HelperPool pool;
  Done = 0;
  ASSERT_TRUE(Offer(pool, {"throw", "a", "throw", "b"}));
  WaitUntilIdle(pool);
  EXPECT_EQ(Done, 2) << "the jobs after a failed one are done";
  EXPECT_TRUE(SignalsBlocked) << "signals stay with the main thread";
  EXPECT_TRUE(pool.Running());

  ASSERT_TRUE(Offer(pool, {"full"}));
  WaitUntilIdle(pool);
  EXPECT_FALSE(Offer(pool, {"c"})) << "given way for the rest of the run";
  EXPECT_TRUE(pool.GiveWayForDescriptors()) << "threads still to join";
  EXPECT_FALSE(pool.Running());
  EXPECT_FALSE(pool.GiveWayForDescriptors()) << "no helper left to stop";
  EXPECT_FALSE(Offer(pool, {"c"}));
  pool.Reopen();  // the next run
  ASSERT_TRUE(Offer(pool, {"c"}));
  WaitUntilIdle(pool);
  EXPECT_EQ(Done, 3);
  pool.Stop(HelperJobKind::ListDirectory);
  EXPECT_FALSE(pool.Running());
}

TEST(HelperPool, StoppingDropsTheJobsNotTakenAndCountsThoseOfAKind) {
  HelperPool pool;
  std::vector<std::string> many(1000, "x");
  size_t dropped = 0;
  ASSERT_TRUE(pool.Offer(HelperJobKind::BringIntoCache, Job, many, 100, dropped));
  EXPECT_EQ(dropped, 900u) << "only the newest 100 stay queued";
  EXPECT_TRUE(many.empty());
  const size_t left = pool.Stop(HelperJobKind::BringIntoCache);
  EXPECT_LE(left, 100u);
  EXPECT_EQ(pool.Stop(HelperJobKind::BringIntoCache), 0u);
}

}  // namespace
