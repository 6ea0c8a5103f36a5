#pragma once
// How soon the watchdog starts the terminal again. A terminal that cannot run
// (no display, a broken desktop) exits at once after each start; started every
// pass it would leave a new set of log files every few seconds, all day. After
// each quick exit the wait doubles, up to five minutes; a terminal that runs
// for a while brings it back to nothing.

#include <chrono>
#include <functional>

namespace vigilo {

// An exit within this long of its start is a quick one.
inline constexpr std::chrono::seconds kQuickExit{30};
inline constexpr std::chrono::seconds kFirstRestartWait{10};
inline constexpr std::chrono::seconds kLongestRestartWait{300};

class RestartPace {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit RestartPace(Clock clock = std::chrono::steady_clock::now);

  // A pass found no terminal: whether to start one now.
  bool MayStart();
  void Started();
  // A pass found the terminal running.
  void Running();

 private:
  const Clock m_clock;
  bool m_watching = false;  // a terminal we started has not yet been seen gone
  std::chrono::steady_clock::time_point m_startedAt;
  std::chrono::seconds m_wait{0};
  std::chrono::steady_clock::time_point m_notBefore;
};

}  // namespace vigilo
