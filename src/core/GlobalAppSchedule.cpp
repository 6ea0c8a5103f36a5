// Today's jobs and live streams: what the display shows when, by the server's clock.

#include <glog/logging.h>

#include "core/GlobalApp.h"
#include "payloads/JsonUtil.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_TopBar.h"
#include "form/PageAddresses.h"
#include "system/MasterVolume.h"
#include "system/ServerClock.h"
#include "tools/Format.h"
#include "tools/LogExcerpt.h"
#include "tools/Paths.h"
#include "tools/TextEdit.h"
#include "ui/MainLoop.h"

namespace core {

// Returns {seconds to wait before start, seconds left until end}: if SecondsUntilTime gives 600
// for start and 4200 for end, the window is {600, 4200}; a start already passed (say -1800) clamps
// to 0.
std::pair<int, int> GlobalApp::GetJobWindow(const std::string& start, const std::string& end) {
  // Times are measured against the server's time through m_api, not the local clock.
  const sys::ServerClock clock([this] { return m_api.GetServerTime(); });
  const int remaining = clock.SecondsUntilTime(end);
  // An end at or before now gives {-1, 0}; NotifyJobDone treats -1 as a job already over and skips
  // it.
  if (remaining <= 0) return {-1, 0};
  return {std::max(0, clock.SecondsUntilTime(start)), remaining};
}

void GlobalApp::HandleFullScreenNew(bool full) {
  try {
    // The top bar is shown or hidden on the main thread; the content inset is set directly, 1 for
    // full screen and 0 otherwise.
    ui::SendToMainThread([this, full] {
      if (m_pTopBar) m_pTopBar->ShowWindow(!full);
    });
    m_pContentFrame->SetContentInset(full ? 1 : 0);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleFullScreenNew异常:" << e.what();
  }
}

void GlobalApp::MinimizeIfTray() {
  // Only a tray setting of exactly 1 minimizes; m_bMinimized then makes a later live view or alarm
  // restore the frame full screen first.
  if (m_config.Tray() != 1) return;
  ui::SendToMainThread([this] { m_pContentFrame->Minimize(); });
  m_bMinimized = true;
}

void GlobalApp::ShowFreeTimeWithBar() {
  ui::SendToMainThread([this] {
    if (m_pTopBar) m_pTopBar->ShowWindow(true);
  });
  m_pContentFrame->ShowFreeTime("");
}

void GlobalApp::ShowLiveView() {
  // The order is: restore if minimized, pause the content, hide the top bar, apply the stored
  // device volume, then play the stream from the site address, muted if the terminal is.
  if (m_bMinimized) ShowFrameFullScreen();
  m_pContentFrame->Pause();
  HandleFullScreenNew(true);
  const payloads::TerminalState state = StateCopy();
  SetVolumeLogged(state.device.Volume);
  m_pContentFrame->ShowLive(form::VideoPlayerAddress(GetSiteAddr(), state.live.LivePath, m_bMuted));
}

void GlobalApp::DispatchNotifyJobDone() {
  // The step runs through the current link's Dispatch; with no link nothing is stepped.
  if (auto client = m_tcpLink->Current()) client->Dispatch([this] { NotifyJobDone(); });
}

void GlobalApp::RestartJob() {
  try {
    const payloads::TerminalState state = StateCopy();
    // Live (State 1) wins over jobs; with jobs a step picks the next one; with none the free-time
    // page shows and the frame goes to the tray if set.
    if (state.live.State == 1) {
      ShowLiveView();
    } else if (!state.todayJobs.empty()) {
      DispatchNotifyJobDone();
    } else {
      ShowFreeTimeWithBar();
      MinimizeIfTray();
    }
  } catch (const std::exception& e) {
    LOG(ERROR) << "RestartJob异常:" << e.what();
  }
}

void GlobalApp::NotifyJobDone() {
  LOG(INFO) << "Enter NotifyJobDone";
  try {
    // Cancelling first keeps a pending start or end from firing over this new choice; that wait
    // ends with operation_aborted, and JobTimerHandler stops the job.
    if (auto client = m_tcpLink->Current()) client->JobTimer().cancel();
    // During an alarm or a live stream no job is chosen; the alarm cancel or the end of the live
    // stream steps again later.
    if (m_pContentFrame->m_bAlarm) {
      LOG(INFO) << "正在报警中，HandleTodayJobUpdate 暂不通知处理定时任务。";
      return;
    }
    const payloads::TerminalState state = StateCopy();
    if (state.live.State == 1) {
      LOG(INFO) << "正在直播中，HandleTodayJobUpdate 暂不通知处理定时任务。";
      return;
    }
    int jobId = 0, level = 0;
    // The first job in list order whose end has not passed is chosen, e.g. with the first job's
    // end past and the second's not, m_nCurJobIndex becomes 1; if none qualifies, jobId stays 0
    // and the index is left as it was.
    for (size_t i = 0; i < state.todayJobs.size(); ++i) {
      const payloads::JobEntry& job = state.todayJobs[i];
      if (GetJobWindow(job.BootTime, job.StopTime).first != -1) {
        jobId = job.Id;
        level = job.Level;
        m_nCurJobIndex = static_cast<int>(i);
        break;
      }
    }
    const int priority = m_pContentFrame->m_nPriority;
    // While audio plays, a job is asked for only at or above the frame's priority (priority 3,
    // level 2 is held), and the step returns without showing free time.
    if (m_pContentFrame->m_nPlayState == form::kPlayAudio) {
      if (jobId <= 0 || level < priority) {
        LOG(INFO) << "正在播放音频，暂不处理定时任务";
        return;
      }
      QuerySingleJobDetail(jobId);
    } else if (jobId > 0 && level >= priority) {
      QuerySingleJobDetail(jobId);
    }
    // Free time shows now even when a detail was just asked for; the job replaces it once its
    // detail arrives and its start timer fires.
    ShowFreeTimeWithBar();
  } catch (const std::exception& e) {
    LOG(ERROR) << "NotifyJobDone 异常:" << e.what();
    // Any failure in the step, for example no server time, ends here and is retried on the job
    // timer.
    ArmStepRetry();
  }
}

// Without a retry a step that could not ask the server's time skips today's next
// job until some other message runs a step; that step cancels this wait.
void GlobalApp::ArmStepRetry() {
  // With no current link there is no job timer, so no retry is armed.
  auto client = m_tcpLink->Current();
  if (!client) return;
  auto& timer = client->JobTimer();
  timer.expires_after(kJobStepRetry);
  // Only a wait that runs out steps again; a cancel from the next step's own cancel does not.
  timer.async_wait([this](boost::system::error_code error) {
    if (!error) NotifyJobDone();
  });
}

void GlobalApp::QuerySingleJobDetail(int jobId) {
  // The body carries only the job id, e.g. {"ID":7}.
  m_tcpLink->Send(net::kBusiness, net::kJobDetail, 1, tools::FormatText("{\"ID\":%d}", jobId));
}

void GlobalApp::HandleSingleJobDetail(const std::string& body) {
  try {
    payloads::JobEntry entry;
    {
      std::lock_guard<std::mutex> guard(m_stateLock);
      // The index from the last step must still fit the list; after a new list resets it to -1 a
      // late answer throws and is logged instead of filling another job.
      if (m_nCurJobIndex < 0 || static_cast<size_t>(m_nCurJobIndex) >= m_state.todayJobs.size())
        throw std::out_of_range("当前任务序号无效");
      payloads::JobDetail& detail = m_state.todayJobs[static_cast<size_t>(m_nCurJobIndex)].detail;
      // The answer is read into the stored job under the lock; only kTypeError abandons it here.
      if (payloads::ReadJobDetail(body, detail) == payloads::ReadResult::kTypeError) return;
      // A copy is taken so that the rest runs without holding m_stateLock.
      entry = m_state.todayJobs[static_cast<size_t>(m_nCurJobIndex)];
    }
    SetVolumeLogged(StateCopy().device.Volume);
    const auto [startDelay, remaining] = GetJobWindow(entry.BootTime, entry.StopTime);
    (void)remaining;
    const payloads::JobDetail& detail = entry.detail;
    // TemplateCount 2 needs files for two screens and any other value needs one; too few throws
    // and is logged.
    const size_t screensNeeded = detail.TemplateCount == 2 ? 2 : 1;
    if (detail.ScreenFiles.size() < screensNeeded) throw std::out_of_range("任务的屏幕数不足");

    payloads::PlayLists lists;
    const auto toItem = [](const payloads::MediaFile& file) {
      // Each file becomes a play item, with its extension taken from the web path.
      return payloads::PlayItem{file.TrueWebPath, file.Name, file.Id, tools::FileExtensionOf(file.TrueWebPath), file.FileType};
    };
    for (const auto& file : detail.ScreenFiles[0].Files) lists.screen1.push_back(toItem(file));
    if (detail.TemplateCount == 2)
      for (const auto& file : detail.ScreenFiles[1].Files) lists.screen2.push_back(toItem(file));
    for (const auto& music : detail.Musics) {
      std::string path = music.TrueWebPath;
      // Backslashes in music paths become forward slashes.
      tools::ReplaceAllText("\\", "/", path);
      lists.musics.push_back(path);
    }
    const payloads::TerminalState state = StateCopy();
    lists.ImageSpeed = state.ImageSpeed;
    lists.TextSpeed = state.TextSpeed;
    m_playLists = lists;

    // A job with nothing for screen 1 shows free time instead of arming its start.
    if (m_playLists.screen1.empty()) {
      ShowFreeTimeWithBar();
      return;
    }
    // Full screen unless the job has a footer (HasFoot 1).
    HandleFullScreenNew(detail.HasFoot != 1);
    // The start fires after the window's start delay, which is 0 when the job has already begun.
    ArmJobTimer(startDelay, true);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleSingleJobDetail 异常:" << e.what();
  }
}

// Each arm replaces the wait on the link's one job timer; with no link, nothing is armed.
void GlobalApp::ArmJobTimer(int seconds, bool isStart) {
  auto client = m_tcpLink->Current();
  if (!client) return;
  auto& timer = client->JobTimer();
  timer.expires_after(std::chrono::seconds(seconds));
  timer.async_wait([this, isStart](boost::system::error_code error) { JobTimerHandler(error, isStart); });
}

void GlobalApp::JobTimerHandler(boost::system::error_code error, bool isStart) {
  try {
    // A cancelled wait stops whatever job is showing; any other error is ignored.
    if (error == boost::asio::error::operation_aborted) {
      m_pContentFrame->StopJob();
      return;
    }
    if (error) return;
    // An end wait stops the job and steps on to the next one.
    if (!isStart) {
      m_pContentFrame->StopJob();
      NotifyJobDone();
      return;
    }
    payloads::JobEntry entry;
    {
      std::lock_guard<std::mutex> guard(m_stateLock);
      if (m_nCurJobIndex < 0 || static_cast<size_t>(m_nCurJobIndex) >= m_state.todayJobs.size())
        throw std::out_of_range("当前任务序号无效");
      entry = m_state.todayJobs[static_cast<size_t>(m_nCurJobIndex)];
    }
    // At start the job shows, then the same timer is rearmed for the seconds left until StopTime,
    // as an end wait.
    m_pContentFrame->ShowJob(m_playLists, entry.detail);
    const sys::ServerClock clock([this] { return m_api.GetServerTime(); });
    ArmJobTimer(clock.SecondsUntilTime(entry.StopTime), false);
  } catch (const std::exception& e) {
    // A job that cannot go on must not stop the schedule.
    LOG(ERROR) << "JobTimerHandler 异常:" << e.what();
    NotifyJobDone();
  }
}

void GlobalApp::HandleTodayJobUpdate(const std::string& body) {
  try {
    LOG(INFO) << "刷新任务队列:" << tools::LogExcerpt(body);
    std::vector<payloads::JobEntry> jobs;
    if (payloads::ReadJobListUpdate(body, jobs) != payloads::ReadResult::kOk) return;
    {
      std::lock_guard<std::mutex> guard(m_stateLock);
      // The new list replaces the old one under the lock, since StateCopy and the detail handler
      // read it.
      m_state.todayJobs = std::move(jobs);
    }
    // The index is voided before stepping so that no answer for the old list lands in the new one.
    m_nCurJobIndex = -1;
    DispatchNotifyJobDone();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleTodayJobUpdate异常:" << e.what();
  }
}

void GlobalApp::HandleGetTodayJob(const std::string& body) {
  try {
    std::vector<payloads::JobEntry> jobs;
    payloads::LiveInfo live;
    if (payloads::ReadTodayJobs(body, jobs, live) != payloads::ReadResult::kOk) return;
    bool hasJobs = false;
    {
      std::lock_guard<std::mutex> guard(m_stateLock);
      m_state.live = live;
      m_state.todayJobs = std::move(jobs);
      hasJobs = !m_state.todayJobs.empty();
    }
    // A live stream wins; otherwise jobs are stepped only on a type 22 terminal that has some.
    if (live.State == 1) {
      m_pContentFrame->ShowLive(form::VideoPlayerAddress(GetSiteAddr(), live.LivePath, m_bMuted));
    } else if (m_config.Type() == 22 && hasJobs) {
      DispatchNotifyJobDone();
    }
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleGetTodayJob异常:" << e.what();
  }
}

void GlobalApp::HandleLiveJobUpdate(const std::string& body) {
  try {
    LOG(INFO) << "直播状态更新:" << tools::LogExcerpt(body);
    payloads::LiveInfo live;
    if (payloads::ReadLiveUpdate(body, live) != payloads::ReadResult::kOk) return;
    {
      std::lock_guard<std::mutex> guard(m_stateLock);
      m_state.live = live;
    }
    // During an alarm only the stored live state changes; the RestartJob that runs when the alarm
    // is cancelled acts on it.
    if (m_pContentFrame->m_bAlarm) return;
    m_pContentFrame->StopLive();
    if (live.State == 1) {
      ShowLiveView();
      return;
    }
    MinimizeIfTray();
    // When live ends, paused content resumes; if nothing resumes, a step picks the next job.
    if (!m_pContentFrame->Resume()) DispatchNotifyJobDone();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleLiveJobUpdate异常:" << e.what();
  }
}

}  // namespace core
