/*
 * Tests core::BackoffRetry. NextPause grows a pause by half, up to a ceiling. Start keeps calling
 * an attempt on an IoLoop's context and waits its pause after each attempt that fails or throws.
 * It stops at the first success, and when the loop ends during a pause no attempt is made. An
 * attempt reports through a Done callback that may come later.
 */
#include "core/BackoffRetry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <future>

#include "LogCapture.h"
#include "WaitFor.h"
#include "tools/IoLoop.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LogCapture;
using testing_support::WaitFor;

TEST(BackoffRetry, PausesGrowByHalfUpToTheCeiling) {
  std::vector<long> pauses;
  for (auto pause = core::kFirstRetryPause; pauses.size() < 9;
       pause = core::BackoffRetry::NextPause(pause, core::kLongestRetryPause))
    pauses.push_back(static_cast<long>(pause.count()));
  // The pauses run 5000, 7500, 11250, 16875, then 25312 with the half dropped, and are capped at
  // 60000 from the eighth.
  EXPECT_EQ(pauses, (std::vector<long>{5000, 7500, 11250, 16875, 25312, 37968, 56952, 60000, 60000}));
}

// An attempt answers later, as a request does: the next pause begins with its answer.
TEST(BackoffRetry, TriesUntilTheAttemptSucceedsThenStops) {
  LogCapture log;
  std::atomic<int> attempts{0};
  tools::IoLoop loop;
  core::BackoffRetry::Start(
      loop.Context(),
      [&](core::BackoffRetry::Done done) {
        // The third attempt is the first to succeed.
        const bool succeeded = ++attempts == 3;
        // Done is posted rather than called, so the answer arrives after the attempt returned.
        boost::asio::post(loop.Context(), [done, succeeded] { done(succeeded); });
      },
      10ms, 20ms);
  ASSERT_TRUE(WaitFor([&] { return attempts == 3; }));
  loop.Stop();
  EXPECT_EQ(attempts, 3);
  // The log line appears three times, once per attempt.
  EXPECT_EQ(log.Count("服务器暂时无法连接"), 3);
}

TEST(BackoffRetry, AnAttemptThatThrowsIsTriedAgain) {
  std::atomic<int> attempts{0};
  tools::IoLoop loop;
  core::BackoffRetry::Start(
      loop.Context(),
      [&](core::BackoffRetry::Done done) {
        // The exception counts as a failure, so a second attempt follows the pause.
        if (++attempts == 1) throw std::runtime_error("no route");
        done(true);
      },
      10ms, 10ms);
  EXPECT_TRUE(WaitFor([&] { return attempts == 2; }));
}

TEST(BackoffRetry, TheLoopsEndDuringAPauseTriesNothing) {
  std::atomic<int> attempts{0};
  {
    tools::IoLoop loop;
    // The loop is destroyed at the end of the scope, long before the hour-long pause ends, and no
    // attempt is made.
    core::BackoffRetry::Start(loop.Context(), [&](core::BackoffRetry::Done done) { done(++attempts > 0); }, 1h);
  }
  EXPECT_EQ(attempts, 0);
}

}  // namespace
