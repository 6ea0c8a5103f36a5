/*
 * Tests CallRateLimit with an injected clock that the test moves by hand, so the burst, the steady
 * rate and the once-a-minute drop summary are checked without waiting.
 */
#include "browser/CallRateLimit.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LogCapture;

TEST(CallRateLimit, AllowsABurstThenASteadyRateAndLogsDropsOnceAMinute) {
  LogCapture log;
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  browser::CallRateLimit limit([&] { return now; });
  const auto allowed = [&](int calls) {
    int count = 0;
    for (int i = 0; i < calls; ++i) count += limit.Allow("cef_webres_area");
    return count;
  };
  EXPECT_EQ(allowed(200), 50) << "the burst";
  EXPECT_EQ(log.Count("页面调用过于频繁，超出部分将被忽略:cef_webres_area"), 1);
  for (int second = 0; second < 30; ++second) {
    now += 1s;
    EXPECT_EQ(allowed(1000), 10) << second;
  }
  EXPECT_EQ(log.Count("页面调用过于频繁"), 1) << "said once a minute";
  now += 30s;
  EXPECT_EQ(allowed(1), 1);
  // Drops in that minute: 200 − 50 = 150 in the burst plus 30 × (1000 − 10) = 29700 later, 29850
  // in all, logged once the minute has passed.
  EXPECT_EQ(log.Count("过去一分钟忽略页面调用" + std::to_string(150 + 30 * 990) + "次:cef_webres_area"), 1);
  // A quiet page is not held back.
  now += 10s;
  EXPECT_EQ(allowed(50), 50);
}

}  // namespace
