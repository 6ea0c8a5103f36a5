#include "vigilo/RestartPace.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LogCapture;

// The watchdog's passes every 5 s over a terminal that exits at once, then over
// one that runs: the wait doubles up to five minutes, and a run brings it back.
TEST(RestartPace, QuickExitsDoubleTheWaitUpToFiveMinutesAndARunEndsIt) {
  LogCapture log;
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  vigilo::RestartPace pace([&] { return now; });
  std::vector<long> startedAfter;  // seconds between starts
  auto lastStart = now;
  ASSERT_TRUE(pace.MayStart());
  pace.Started();
  while (startedAfter.size() < 8) {
    now += 5s;  // the next pass: the terminal is gone again
    if (!pace.MayStart()) continue;
    pace.Started();
    startedAfter.push_back(std::chrono::duration_cast<std::chrono::seconds>(now - lastStart).count());
    lastStart = now;
  }
  EXPECT_EQ(startedAfter, (std::vector<long>{15, 25, 45, 85, 165, 305, 305, 305}));
  EXPECT_EQ(log.Count("终端启动后很快退出，300秒后再启动"), 3);

  // This one runs for a minute, then exits: it is started again at once.
  for (int pass = 0; pass < 12; ++pass) {
    now += 5s;
    pace.Running();
  }
  now += 5s;
  EXPECT_TRUE(pace.MayStart());
  pace.Started();
  now += 5s;
  EXPECT_FALSE(pace.MayStart()) << "a quick exit again waits, from the first wait";
  EXPECT_EQ(log.Count("终端启动后很快退出，10秒后再启动"), 2);
}

}  // namespace
