/*
 * Checks ServerClock, which is built from a function that gives the server's present time or
 * nothing. TimeTodayAt places a time of day on the server's date, falling back to the local date,
 * and SecondsUntilTime measures from the server's time.
 */
#include "system/ServerClock.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "LogCapture.h"

namespace {

namespace pt = boost::posix_time;
using testing_support::LogCapture;

sys::ServerClock ClockAnswering(const sys::ServerClock::Reading& answer) {
  return sys::ServerClock([answer] { return answer; });
}

TEST(ServerClock, MeasuresAgainstTheServersTime) {
  LogCapture log;
  const auto clock = ClockAnswering(pt::time_from_string("2024-03-01 07:30:12"));
  EXPECT_EQ(clock.TimeTodayAt("08:00:00"), pt::time_from_string("2024-03-01 08:00:00"));
  // 07:30:12 to 08:00:00 is 29 min 48 s, or 1788 s; back to 07:00:00 is 30 min 12 s, or −1812 s.
  EXPECT_EQ(clock.SecondsUntilTime("08:00:00"), 1788);
  EXPECT_EQ(clock.SecondsUntilTime("07:00:00"), -1812);
  EXPECT_GE(log.Count("根据服务器时间设置广播"), 3);
}

TEST(ServerClock, WithoutTheServerUsesTodayByTheLocalClock) {
  LogCapture log;
  const auto clock = ClockAnswering(std::nullopt);
  const pt::ptime midnight(pt::second_clock::local_time().date());
  const struct {
    std::string timeOfDay;
    pt::time_duration after;
    bool wellFormed;
  } cases[] = {
      {"08:00:00", pt::hours(8), true},
      {"8:0:0", pt::hours(8), true},
      {"25:00:00", pt::hours(25), true},
      {"07:30", pt::hours(7) + pt::minutes(30), false},
      {"", pt::seconds(0), false},
  };
  // By the local day a time is read loosely: single digits pass, 25 hours runs into the next day,
  // and a short or empty time is logged and read as far as it goes.
  for (const auto& c : cases) {
    EXPECT_EQ(clock.TimeTodayAt(c.timeOfDay), midnight + c.after) << c.timeOfDay;
    EXPECT_EQ(log.Count("传入的时间参数有误:" + c.timeOfDay) > 0, !c.wellFormed) << c.timeOfDay;
  }
  EXPECT_EQ(log.Count("根据本地时间设置广播"), 5);
  // Without the server's present time there is nothing to measure from.
  EXPECT_THROW(clock.SecondsUntilTime("08:00:00"), std::out_of_range);
}

// By the server's day a time of day is read strictly: what does not read raises.
TEST(ServerClock, ATimeOfDayThatDoesNotReadRaisesByTheServersDay) {
  const auto clock = ClockAnswering(pt::time_from_string("2024-03-01 07:30:12"));
  // Text that is not a time throws here instead of being read loosely.
  EXPECT_ANY_THROW(clock.TimeTodayAt("8 o'clock"));
  EXPECT_ANY_THROW(clock.SecondsUntilTime("not a time at all"));
}

}  // namespace
