#pragma once
// Today's jobs and the live stream: what the display shows when, by the server's
// clock. One job at a time goes through: picked by a step (its detail asked for)
// → detail received, start timer armed → shown at its start, end timer armed →
// stopped at its end → the next step. A live stream holds the steps off until it
// ends; so does the alarm.
//
// Everything runs on the thread of the job timer (the rules' thread); the owner
// carries out what the scheduler decides through JobSchedulerHost and tells the
// time through the clock it hands in, which never waits on the network.

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "payloads/Records.h"
#include "system/ServerClock.h"
#include "terminal/BroadcastArbiter.h"
#include "terminal/RulesThread.h"

namespace terminal {

// A step that failed (no server time) is tried again after this long.
inline constexpr std::chrono::seconds kJobStepRetry{10};

class JobSchedulerHost {
 public:
  virtual ~JobSchedulerHost() = default;
  virtual NowPlaying Playing() = 0;
  // 13/3056 with the job's id.
  virtual void QuerySingleJobDetail(int jobId) = 0;
  virtual void ApplyDeviceVolume() = 0;
  // Full screen, or with the top bar below the content ("inset" "0,0,0,72").
  virtual void SetFullScreen(bool full) = 0;
  virtual void ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) = 0;
  virtual void StopJob() = 0;
  // The top bar and the clock page.
  virtual void ShowClockPage() = 0;
  // The live view: the content paused, full screen, the device's volume, the video page.
  virtual void ShowLiveView(const payloads::LiveInfo& live) = 0;
  // The video page alone.
  virtual void ShowLivePage(const payloads::LiveInfo& live) = 0;
  virtual void StopLive() = 0;
  // False when nothing was paused.
  virtual bool ResumeContent() = 0;
  // With nothing left to show, a tray terminal goes to the tray.
  virtual void MinimizeIfTray() = 0;
  // The one job timer: arming it again, or cancelling it, ends a pending wait with kCancelled.
  virtual void ArmJobTimer(std::chrono::milliseconds delay, std::function<void(TimerEnd)> handler) = 0;
  virtual void CancelJobTimer() = 0;
  // Runs `work` on the job timer's thread: at once when already there, queued otherwise. Any thread.
  virtual void Dispatch(std::function<void()> work) = 0;
};

class JobScheduler {
 public:
  using LocalClock = std::function<std::chrono::system_clock::time_point()>;

  // `serverTime` answers the server's present time, or nothing, at once (a clock
  // whose seconds turn with the local ones); `localNow` is this machine's clock.
  JobScheduler(JobSchedulerHost& host, std::function<sys::ServerClock::Reading()> serverTime,
               LocalClock localNow = std::chrono::system_clock::now);

  // At login: the reply's jobs and live stream replace the day's.
  void ReplaceDay(std::vector<payloads::JobEntry> jobs, const payloads::LiveInfo& live);

  // 13/3005: the list replaced, the index reset, then a step (which cancels a
  // pending wait: a job that shows goes on while it is still the pick, any
  // other stops).
  void HandleTodayJobUpdate(const std::string& body);
  // 13/3053: the list and the live stream replaced; the video page while a stream
  // runs, else a step on a terminal that runs jobs.
  void HandleGetTodayJob(const std::string& body, bool runsJobs);
  // 13/3004: state 1 shows the live view; any other resumes paused content or runs
  // a step. While the alarm sounds the state is only stored: its end restarts.
  void HandleLiveJobUpdate(const std::string& body);
  // 13/3056: the detail of the job picked last; its play lists built and the
  // timer armed for its start (none for an empty first screen).
  void HandleSingleJobDetail(const std::string& body, int imageSpeed, int textSpeed);

  // The step: the first job in list order whose end lies ahead is picked; its
  // detail is asked for when the arbiter lets it interrupt what plays. Held off
  // while the alarm sounds or a live stream runs. One reading of the server's
  // time serves the whole walk. A job that shows goes on when it is the pick
  // again (its end armed anew from the list); otherwise it stops first, so the
  // pick is weighed against what really shows.
  void NotifyJobDone();
  // The step on the job timer's thread.
  void DispatchNotifyJobDone();
  // The step once `pause` has passed, on the job timer: packets and heartbeats go
  // on meanwhile, and a step asked for before then takes its place. Job timer's thread.
  void StepAfter(std::chrono::milliseconds pause);
  // After an interruption or a login: the live view, a step, or the clock page.
  void RestartJob();
  // The server's clock was corrected: the start or end the job timer waits for
  // is armed again from a fresh reading, so it comes on the server's new time.
  void HandleServerClockCorrected();

  // Seconds until a job starts (-1 once it is over, 0 once begun) and until it ends.
  static std::pair<int, int> JobWindow(const sys::ServerClock& clock, const std::string& start,
                                       const std::string& end);

  std::vector<payloads::JobEntry> TodayJobs() const;
  payloads::LiveInfo Live() const;
  int CurrentJobIndex() const;
  payloads::PlayLists CurrentPlayLists() const;

 private:
  // The job timer: the start time shows the job and arms its end; the end stops
  // it and runs a step; a cancelled end wait stops what shows, unless a step has
  // settled the shown job since (`endWait` is no longer the latest).
  void JobTimerHandler(TimerEnd end, bool isStart, unsigned endWait);
  // Stops the shown job, once.
  void StopShownJob();

  // The server tells its time in whole seconds. Both clocks are taken to tick
  // together (both set by NTP), so the server's second of a reading began when
  // the local second around it did, and a wait of whole server seconds is
  // counted from there: a job starts on its second, not up to one second late.
  struct ServerReading {
    sys::ServerClock::Reading time;
    std::chrono::system_clock::time_point secondBegan;
  };
  ServerReading ReadServerTime() const;
  void ArmJobTimer(const ServerReading& reading, int seconds, bool isStart, unsigned endWait);
  // Arms the picked job's start or end from a fresh reading of the server's time;
  // without one, tries again after kJobStepRetry, so that one failed reading
  // neither loses a job nor leaves one showing past its end.
  void ArmJobEdge(bool isStart);
  // The entry picked last; raises when the list no longer holds it.
  payloads::JobEntry& CurrentJob();

  JobSchedulerHost& m_host;
  const std::function<sys::ServerClock::Reading()> m_serverTime;
  const LocalClock m_localNow;
  // All below: the rules' thread alone, as every entry above.
  std::vector<payloads::JobEntry> m_todayJobs;
  payloads::LiveInfo m_live;
  int m_nCurJobIndex = -1;
  payloads::PlayLists m_playLists;
  // The timer's thread alone: the job that shows (0 while none), the latest
  // end wait, the only one whose cancellation may stop it, and the edge the
  // job timer waits for.
  enum class ArmedEdge { kNone, kStart, kEnd };
  int m_shownJobId = 0;
  unsigned m_endWait = 0;
  ArmedEdge m_armedEdge = ArmedEdge::kNone;
};

}  // namespace terminal
