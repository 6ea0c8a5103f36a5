#pragma once
// The top bar's worker thread: it asks the server's time and the weather over
// HTTP, so that the main thread never waits on the network. Between two
// readings the server's time is the last reading advanced by the steady clock.

#include <boost/date_time/posix_time/ptime.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace form {

inline constexpr std::chrono::seconds kServerTimeRefresh{10};

class TopBarFeed {
 public:
  struct Sources {
    std::function<std::string()> serverTime;  // "YYYY-MM-DD hh:mm:ss", or empty text
    std::function<void()> updateWeather;      // asks the weather and shows it
  };

  explicit TopBarFeed(Sources sources, std::chrono::milliseconds refresh = kServerTimeRefresh);
  // Waits for a request in progress (the HTTP time limit, or the abandon at process end).
  ~TopBarFeed();

  TopBarFeed(const TopBarFeed&) = delete;
  TopBarFeed& operator=(const TopBarFeed&) = delete;

  // "YYYY-MM-DD hh:mm:ss" now by the server's clock; nothing while the last request failed.
  std::optional<std::string> ServerNow() const;
  // From any thread: the weather is asked, and the time read again, on the worker.
  void AskWeather();

 private:
  using SteadyClock = std::chrono::steady_clock;

  void Run();
  void ReadServerTime();

  const Sources m_sources;
  const std::chrono::milliseconds m_refresh;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stopping = false;
  bool m_weatherAsked = false;
  std::optional<boost::posix_time::ptime> m_reading;  // the server's time at m_readAt
  SteadyClock::time_point m_readAt;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace form
