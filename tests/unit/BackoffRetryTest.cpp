#include "core/BackoffRetry.h"

#include <gtest/gtest.h>

#include <atomic>

#include "LogCapture.h"
#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LogCapture;
using testing_support::WaitFor;

TEST(BackoffRetry, PausesGrowByHalfUpToTheCeiling) {
  std::vector<long> pauses;
  for (auto pause = core::kFirstRetryPause; pauses.size() < 9;
       pause = core::BackoffRetry::NextPause(pause, core::kLongestRetryPause))
    pauses.push_back(static_cast<long>(pause.count()));
  EXPECT_EQ(pauses, (std::vector<long>{5000, 7500, 11250, 16875, 25312, 37968, 56952, 60000, 60000}));
}

TEST(BackoffRetry, TriesUntilTheAttemptSucceedsThenStops) {
  LogCapture log;
  std::atomic<int> attempts{0};
  {
    core::BackoffRetry retry([&] { return ++attempts == 3; }, 10ms, 20ms);
    ASSERT_TRUE(WaitFor([&] { return attempts == 3; }));
  }
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(log.Count("服务器暂时无法连接"), 3);
}

TEST(BackoffRetry, AnAttemptThatThrowsIsTriedAgain) {
  std::atomic<int> attempts{0};
  core::BackoffRetry retry([&]() -> bool {
    if (++attempts == 1) throw std::runtime_error("no route");
    return true;
  }, 10ms, 10ms);
  EXPECT_TRUE(WaitFor([&] { return attempts == 2; }));
}

TEST(BackoffRetry, EndingItDuringAPauseTriesNothing) {
  std::atomic<int> attempts{0};
  { core::BackoffRetry retry([&] { return ++attempts > 0; }, 1h); }
  EXPECT_EQ(attempts, 0);
}

}  // namespace
