#pragma once
// Times of day of today's broadcasts, measured by the management server's clock.

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <functional>
#include <optional>
#include <string>

namespace sys {

class ServerClock {
 public:
  using Reading = std::optional<boost::posix_time::ptime>;
  // `serverTime` answers the server's present time, or nothing when the server cannot be asked.
  explicit ServerClock(std::function<Reading()> serverTime) : m_serverTime(std::move(serverTime)) {}

  // Today at the time of day "hh:mm:ss": today by the server when it answers,
  // else by the local clock.
  boost::posix_time::ptime TimeTodayAt(const std::string& timeOfDay) const;

  // Seconds from the server's present time to that time today, negative when it
  // has passed. Raises when the server gives no time.
  int SecondsUntilTime(const std::string& timeOfDay) const;

 private:
  std::function<Reading()> m_serverTime;
};

}  // namespace sys
