/*
 * Checks how LoginGate holds status reports. Reports wait while no login stands and go out in
 * order on LoginAnswered, and they go out at once while logged in. After ConnectionChanged they
 * are held again, and past kMaxHeldReports the oldest are dropped with one warning.
 */
#include "terminal/LoginGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"

namespace {

// Reports made while no login stands go out after it, in order; a flood keeps the newest.
TEST(LoginGate, HoldsReportsUntilTheLoginAndSendsThemInOrder) {
  testing_support::LogCapture log;
  std::vector<std::string> sent;
  terminal::LoginGate gate([&](const std::string& body) { sent.push_back(body); });
  gate.Report("stop 5");
  gate.Report("start 6");
  EXPECT_TRUE(sent.empty());
  gate.LoginAnswered();
  EXPECT_EQ(sent, (std::vector<std::string>{"stop 5", "start 6"}));
  gate.Report("stop 6");
  EXPECT_EQ(sent.back(), "stop 6") << "sent at once while logged in";

  gate.ConnectionChanged();
  sent.clear();
  // Two reports over the limit: "0" and "1" are dropped, so "2" is the first one sent.
  for (size_t i = 0; i < terminal::kMaxHeldReports + 2; ++i) gate.Report(std::to_string(i));
  EXPECT_TRUE(sent.empty());
  gate.LoginAnswered();
  ASSERT_EQ(sent.size(), terminal::kMaxHeldReports);
  EXPECT_EQ(sent.front(), "2");
  EXPECT_EQ(log.CountAt(google::GLOG_WARNING, "登录前的状态更新过多，最早的2条未发送"), 1);
}

}  // namespace
