/*
 * Checks the rules' thread as the tests drive it. Posted work runs in order on a thread other than
 * the caller's, and the thread keeps running after a posted task throws. Dispatch runs at once
 * when already on that thread. Asserting a rule from elsewhere ends the process. Re-arming the job
 * timer gives the waiting callback a cancelled end before the new timer expires. Tests reach the
 * thread through Post and wait on a promise, so each check runs after the posted work has
 * finished.
 */
#include "terminal/RulesThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using terminal::RulesThread;
using terminal::TimerEnd;

// Runs `work` on the rules' thread and waits for it.
template <typename Work>
void RunOn(RulesThread& rules, Work work) {
  // The promise lives in this frame, and the wait below keeps the lambda's reference to it valid
  // until set_value has run.
  std::promise<void> done;
  rules.Post([&] {
    work();
    done.set_value();
  });
  // The 30-second bound turns a thread that never runs the task into a failure instead of a hang.
  ASSERT_EQ(done.get_future().wait_for(30s), std::future_status::ready);
}

TEST(RulesThread, RunsPostedWorkInOrderOnItsOwnThreadAndSurvivesAFailure) {
  RulesThread rules;
  std::vector<int> order;
  std::thread::id ranOn;
  // This throwing task is queued first, so the three pushes after it run in order only if the
  // thread carries on past the exception.
  rules.Post([] { throw std::runtime_error("one rule failed"); });
  for (int i = 0; i < 3; ++i) rules.Post([&, i] { order.push_back(i); });
  RunOn(rules, [&] {
    ranOn = std::this_thread::get_id();
    rules.AssertOnRulesThread("test");
    // Already there: at once, before what is queued.
    bool inline_ran = false;
    // Dispatch on the rules' thread runs inline, so the flag is set before Dispatch returns, not
    // after the queued tasks.
    rules.Dispatch([&] { inline_ran = true; });
    EXPECT_TRUE(inline_ran);
  });
  // No lock is needed here: RunOn's wait on the future orders these reads after the pushes made on
  // the rules' thread.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(rules.OnRulesThread());
}

TEST(RulesThread, ARuleEnteredFromAnotherThreadEndsTheProcess) {
  // The threadsafe style re-runs the test binary for the death statement instead of forking a
  // process that already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        RulesThread rules;
        rules.AssertOnRulesThread("TcpMessageProcessor");
      },
      "TcpMessageProcessor runs on the rules' thread only");
}

TEST(RulesThread, ArmingTheJobTimerAgainCancelsTheWaitingOne) {
  RulesThread rules;
  std::mutex lock;
  std::vector<TimerEnd> ends;
  std::promise<void> second;
  RunOn(rules, [&] {
    // This timer is an hour away, so it can only end by being cancelled when the next one is
    // armed.
    rules.ArmJobTimer(1h, [&](TimerEnd end) {
      std::lock_guard<std::mutex> guard(lock);
      ends.push_back(end);
    });
    rules.ArmJobTimer(1ms, [&](TimerEnd end) {
      {
        std::lock_guard<std::mutex> guard(lock);
        ends.push_back(end);
      }
      second.set_value();
    });
  });
  ASSERT_EQ(second.get_future().wait_for(30s), std::future_status::ready);
  // Both callbacks write ends from the rules' thread, so the read takes the same mutex; cancelled
  // comes first because re-arming cancels before the 1ms wait expires.
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(ends, (std::vector<TimerEnd>{TimerEnd::kCancelled, TimerEnd::kExpired}));
}

}  // namespace
