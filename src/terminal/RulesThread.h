#pragma once
// The one thread of the day's rules. Packets, timer expiries, page calls and
// replies are posted to it and run one after another; it outlives every TCP
// client, so a replaced connection takes no wait and no queued work with it.
// It never waits on the network: whatever may block runs elsewhere and posts
// its answer back.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <thread>

namespace terminal {

// How a wait on the job timer ended.
enum class TimerEnd { kExpired, kCancelled, kFailed };

class RulesThread {
 public:
  RulesThread();
  // Ends the thread: work still queued is dropped.
  ~RulesThread();

  RulesThread(const RulesThread&) = delete;
  RulesThread& operator=(const RulesThread&) = delete;

  // From any thread: queued behind what is already posted.
  void Post(std::function<void()> work);
  // From any thread: at once when already on the rules' thread, queued otherwise.
  void Dispatch(std::function<void()> work);
  // From any thread but the rules' own: ends the thread, dropping queued work.
  // Nothing posted afterwards runs.
  void Stop();
  bool Stopped() const { return m_ioContext.stopped(); }

  bool OnRulesThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
  // A rule entered from another thread would race every other rule: checked in every build.
  void AssertOnRulesThread(const char* entry) const;

  // The one job timer, rules' thread only: arming it again, or cancelling it,
  // ends a pending wait with kCancelled; the handler runs on the rules' thread.
  void ArmJobTimer(std::chrono::milliseconds delay, std::function<void(TimerEnd)> handler);
  void CancelJobTimer();

 private:
  void Run();

  boost::asio::io_context m_ioContext;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
  boost::asio::steady_timer m_jobTimer;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace terminal
