#pragma once
// The terminal's one reading of the server's clock. A worker asks the time API
// every ten seconds; between readings the server's time is the last good reading
// advanced by the steady clock, so no reader ever waits on HTTP. A failed or
// garbled answer keeps the last good reading. A reading that moves the clock by
// more than kServerClockStep (an operator corrected the server's time) is told
// to the owner, whose timers were armed by the old time.

#include <boost/date_time/posix_time/ptime.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/Outcome.h"

namespace sys {

inline constexpr std::chrono::seconds kServerTimeRefresh{10};
inline constexpr std::chrono::seconds kServerClockStep{2};

class ServerTimeFeed {
 public:
  // `serverTime` answers "YYYY-MM-DD hh:mm:ss", or why it could not; it may block.
  using Reader = std::function<tools::Outcome<std::string>()>;
  // `shift`: the new reading less the time the old one foretold. Called on the
  // reading's thread, no lock held.
  using Corrected = std::function<void(std::chrono::seconds shift)>;
  explicit ServerTimeFeed(Reader serverTime, std::chrono::milliseconds refresh = kServerTimeRefresh,
                          Corrected corrected = nullptr);
  // Waits for a request in progress (the HTTP time limit, or the abandon at process end).
  ~ServerTimeFeed();

  ServerTimeFeed(const ServerTimeFeed&) = delete;
  ServerTimeFeed& operator=(const ServerTimeFeed&) = delete;

  // "YYYY-MM-DD hh:mm:ss" now by the server's clock; nothing before a first good reading.
  std::optional<std::string> ServerNow() const;
  // Asks the time on the calling thread and keeps the answer: for a caller that
  // may block and wants a fresh reading before it goes on (the link's start).
  void ReadNow();

 private:
  using SteadyClock = std::chrono::steady_clock;

  void Run();

  const Reader m_serverTime;
  const std::chrono::milliseconds m_refresh;
  const Corrected m_corrected;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::optional<boost::posix_time::ptime> m_reading;  // the server's second that began at m_secondBegan
  SteadyClock::time_point m_secondBegan;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace sys
