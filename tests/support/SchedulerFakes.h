#pragma once
// A clock the test holds and a host that records what the job scheduler asks of
// the display and the link, with the one job timer as the test drives it.

#include <boost/date_time/posix_time/posix_time.hpp>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/JobScheduler.h"
#include "terminal/PlayState.h"

namespace testing_support {

// The server's clock, today, at a time the test sets; no reading once broken.
// It tells whole seconds, as the server does; the local clock ticks with it.
class HeldClock {
 public:
  void Set(const std::string& timeOfDay) {
    m_now = boost::posix_time::time_from_string("2026-12-12 " + timeOfDay);
  }
  void Advance(std::chrono::milliseconds by) { m_now += boost::posix_time::milliseconds(by.count()); }
  void Break(bool broken = true) { m_broken = broken; }
  // The server's clock corrected: its readings move, the local clock does not.
  void CorrectServer(std::chrono::seconds by) { m_serverOffset += boost::posix_time::seconds(by.count()); }
  int Reads() const { return m_reads; }
  std::function<sys::ServerClock::Reading()> Reader() {
    return [this]() -> sys::ServerClock::Reading {
      ++m_reads;
      if (m_broken) return std::nullopt;
      const boost::posix_time::ptime server = m_now + m_serverOffset;
      return boost::posix_time::ptime(server.date(), boost::posix_time::seconds(server.time_of_day().total_seconds()));
    };
  }
  terminal::JobScheduler::LocalClock LocalReader() {
    return [this] {
      const auto sinceEpoch = m_now - boost::posix_time::ptime(boost::gregorian::date(1970, 1, 1));
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(sinceEpoch.total_milliseconds()));
    };
  }

 private:
  boost::posix_time::ptime m_now = boost::posix_time::time_from_string("2026-12-12 08:00:00");
  boost::posix_time::time_duration m_serverOffset;
  bool m_broken = false;
  int m_reads = 0;
};

// Records every call as a line ("query 5", "show job 5", "stop job", "clock",
// "full 0", "live view <path>", ...). Plays and stops change what it reports as
// playing, as the content frame does.
class RecordingSchedulerHost : public terminal::JobSchedulerHost {
 public:
  terminal::NowPlaying playing;
  bool pausedContent = false;
  std::vector<std::string> calls;
  payloads::PlayLists shownLists;

  terminal::NowPlaying Playing() override { return playing; }
  void QuerySingleJobDetail(int jobId) override { calls.push_back("query " + std::to_string(jobId)); }
  void ApplyDeviceVolume() override { calls.push_back("volume"); }
  void SetFullScreen(bool full) override { calls.push_back(std::string("full ") + (full ? "1" : "0")); }
  void ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) override {
    calls.push_back("show job " + std::to_string(job.Id));
    shownLists = lists;
    playing.playState = terminal::PlayState::kJob;
    playing.priority = 2 * job.Level;
  }
  void StopJob() override {
    calls.push_back("stop job");
    if (playing.playState == terminal::PlayState::kJob) playing = {};
  }
  void ShowClockPage() override { calls.push_back("clock"); }
  void ShowLiveView(const payloads::LiveInfo& live) override { calls.push_back("live view " + live.LivePath); }
  void ShowLivePage(const payloads::LiveInfo& live) override { calls.push_back("live page " + live.LivePath); }
  void StopLive() override { calls.push_back("stop live"); }
  bool ResumeContent() override {
    calls.push_back("resume");
    return std::exchange(pausedContent, false);
  }
  void MinimizeIfTray() override { calls.push_back("minimize if tray"); }
  void Dispatch(std::function<void()> work) override { work(); }

  // The timer as Asio's: a new wait or a cancel ends the pending one with
  // kCancelled, and that handler runs later, from the I/O loop (RunEnded).
  // Recorded as "arm <seconds>", or "arm <n>ms" for a wait not of whole seconds.
  void ArmJobTimer(std::chrono::milliseconds delay, std::function<void(terminal::TimerEnd)> handler) override {
    EndPending();
    calls.push_back(delay.count() % 1000 == 0 ? "arm " + std::to_string(delay.count() / 1000)
                                              : "arm " + std::to_string(delay.count()) + "ms");
    m_pending = Wait{delay, std::move(handler)};
  }
  void CancelJobTimer() override { EndPending(); }

  bool Armed() const { return m_pending.has_value(); }
  // The pending wait expires: the clock moves to its end and its handler runs.
  void Expire(HeldClock& clock) {
    Wait wait = std::move(*m_pending);
    m_pending.reset();
    clock.Advance(wait.delay);
    wait.handler(terminal::TimerEnd::kExpired);
  }
  void RunEnded() {
    auto ended = std::move(m_ended);
    m_ended.clear();
    for (auto& handler : ended) handler(terminal::TimerEnd::kCancelled);
  }
  bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

 private:
  struct Wait {
    std::chrono::milliseconds delay;
    std::function<void(terminal::TimerEnd)> handler;
  };
  void EndPending() {
    if (!m_pending) return;
    m_ended.push_back(std::move(m_pending->handler));
    m_pending.reset();
  }

  std::optional<Wait> m_pending;
  std::vector<std::function<void(terminal::TimerEnd)>> m_ended;
};

}  // namespace testing_support
