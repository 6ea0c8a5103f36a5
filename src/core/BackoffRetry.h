#pragma once
// Tries something that needs the server until it succeeds: on the I/O loop,
// after a pause that grows by half each time up to a ceiling. A terminal that
// boots before its server (the morning after a power cut) reaches its day
// without a person.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>

namespace core {

inline constexpr std::chrono::milliseconds kFirstRetryPause{5000};
inline constexpr std::chrono::milliseconds kLongestRetryPause{60000};

class BackoffRetry : public std::enable_shared_from_this<BackoffRetry> {
 public:
  // Told once, on the loop, whether the attempt succeeded.
  using Done = std::function<void(bool succeeded)>;
  using Attempt = std::function<void(Done)>;

  // The first attempt runs after `firstPause`. The retry's timer holds it until
  // an attempt succeeds or the loop ends.
  static void Start(boost::asio::io_context& io, Attempt attempt, std::chrono::milliseconds firstPause = kFirstRetryPause,
                    std::chrono::milliseconds longestPause = kLongestRetryPause);

  BackoffRetry(const BackoffRetry&) = delete;
  BackoffRetry& operator=(const BackoffRetry&) = delete;

  // The pause after `pause`: half as long again, at most `longest`.
  static std::chrono::milliseconds NextPause(std::chrono::milliseconds pause, std::chrono::milliseconds longest);

 private:
  BackoffRetry(boost::asio::io_context& io, Attempt attempt, std::chrono::milliseconds longestPause);
  void Wait(std::chrono::milliseconds pause);
  void Try(std::chrono::milliseconds pause);

  const Attempt m_attempt;
  const std::chrono::milliseconds m_longestPause;
  boost::asio::steady_timer m_timer;
};

}  // namespace core
