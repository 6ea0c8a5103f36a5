#pragma once
// Bounds what one pane's page can cost: a page (or any frame in it) calling the
// terminal in a loop would fill the disk with log and the link with reports.
// Calls beyond a steady rate, after a burst, are dropped; the drops are logged
// at most once a minute.

#include <chrono>
#include <functional>
#include <string>

namespace browser {

inline constexpr double kPageCallsPerSecond = 10;
inline constexpr double kPageCallBurst = 50;

class CallRateLimit {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit CallRateLimit(Clock clock = std::chrono::steady_clock::now);

  // Whether a call from `pane` may be carried out now.
  bool Allow(const std::string& pane);

 private:
  const Clock m_clock;
  double m_tokens = kPageCallBurst;
  std::chrono::steady_clock::time_point m_refilled;
  std::chrono::steady_clock::time_point m_minuteBegan;
  long m_dropped = 0;  // in the minute that began at m_minuteBegan
};

}  // namespace browser
