#pragma once
// Tries something that needs the server until it succeeds: on a thread of its
// own, after a pause that grows by half each time up to a ceiling. A terminal
// that boots before its server (the morning after a power cut) reaches its day
// without a person.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace core {

inline constexpr std::chrono::milliseconds kFirstRetryPause{5000};
inline constexpr std::chrono::milliseconds kLongestRetryPause{60000};

class BackoffRetry {
 public:
  // `attempt` answers whether it succeeded; it runs first after `firstPause`.
  BackoffRetry(std::function<bool()> attempt, std::chrono::milliseconds firstPause = kFirstRetryPause,
               std::chrono::milliseconds longestPause = kLongestRetryPause);
  // Ends the waiting; an attempt under way is waited for.
  ~BackoffRetry();

  BackoffRetry(const BackoffRetry&) = delete;
  BackoffRetry& operator=(const BackoffRetry&) = delete;

  // The pause after `pause`: half as long again, at most `longest`.
  static std::chrono::milliseconds NextPause(std::chrono::milliseconds pause, std::chrono::milliseconds longest);

 private:
  void Run(std::chrono::milliseconds firstPause, std::chrono::milliseconds longestPause);

  const std::function<bool()> m_attempt;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_ending = false;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace core
