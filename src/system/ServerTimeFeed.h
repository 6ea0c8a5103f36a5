#pragma once
// The terminal's one reading of the server's clock. It asks the time API every
// ten seconds on the I/O loop; between readings the server's time is the last
// good reading advanced by the steady clock, so no reader ever waits on HTTP. A
// failed or garbled answer keeps the last good reading. A reading that moves the
// clock by more than kServerClockStep (an operator corrected the server's time)
// is told to the owner, whose timers were armed by the old time.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/Outcome.h"

namespace sys {

inline constexpr std::chrono::seconds kServerTimeRefresh{10};
inline constexpr std::chrono::seconds kServerClockStep{2};

class ServerTimeFeed : public std::enable_shared_from_this<ServerTimeFeed> {
 public:
  using Answer = std::function<void(tools::Outcome<std::string>)>;
  // Asks the server's time on the loop; the answer ("YYYY-MM-DD hh:mm:ss", or
  // why there is none) comes on the loop, once.
  using Reader = std::function<void(Answer)>;
  // `shift`: the new reading less the time the old one foretold. On the loop.
  using Corrected = std::function<void(std::chrono::seconds shift)>;

  // A feed on `io`'s loop, reading at once and then every `refresh`. Its timer
  // holds it until the loop ends.
  static std::shared_ptr<ServerTimeFeed> Start(boost::asio::io_context& io, Reader serverTime,
                                               std::chrono::milliseconds refresh = kServerTimeRefresh,
                                               Corrected corrected = nullptr);

  ServerTimeFeed(const ServerTimeFeed&) = delete;
  ServerTimeFeed& operator=(const ServerTimeFeed&) = delete;

  // From any thread: now by the server's clock, in whole seconds as the server
  // tells them; nothing before a first good reading.
  std::optional<boost::posix_time::ptime> ServerNow() const;
  // From any thread: a reading out of turn, for a caller that wants a fresh one
  // before it goes on (the link's start): `then` runs on the loop once it is answered.
  void ReadNow(std::function<void()> then);

 private:
  using SteadyClock = std::chrono::steady_clock;

  ServerTimeFeed(boost::asio::io_context& io, Reader serverTime, std::chrono::milliseconds refresh,
                 Corrected corrected);
  void ReadThenWait();
  void Read(std::function<void()> then);
  void Keep(const tools::Outcome<std::string>& answer, SteadyClock::time_point askedSteady,
            std::chrono::system_clock::time_point askedSystem);

  const Reader m_serverTime;
  const std::chrono::milliseconds m_refresh;
  const Corrected m_corrected;
  boost::asio::steady_timer m_timer;  // the loop's
  mutable std::mutex m_lock;          // the reading, read by the rules and the windows
  std::optional<boost::posix_time::ptime> m_reading;  // the server's second that began at m_secondBegan
  SteadyClock::time_point m_secondBegan;
};

}  // namespace sys
