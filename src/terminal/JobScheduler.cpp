#include "terminal/JobScheduler.h"

#include <glog/logging.h>

#include <algorithm>
#include <regex>
#include <utility>

#include <stdexcept>

#include "payloads/JsonUtil.h"
#include "tools/LogExcerpt.h"
#include "tools/Paths.h"
#include "tools/TextEdit.h"

namespace terminal {
namespace {

using payloads::JobEntry;
using payloads::LiveInfo;

payloads::PlayItem ToPlayItem(const payloads::MediaFile& file) {
  return {file.TrueWebPath, file.Name, file.Id, tools::FileExtensionOf(file.TrueWebPath), file.FileType};
}

// The play lists of a detail; raises when it has fewer screens than its template.
payloads::PlayLists PlayListsOf(const payloads::JobDetail& detail, int imageSpeed, int textSpeed) {
  const size_t screensNeeded = detail.TemplateCount == 2 ? 2 : 1;
  if (detail.ScreenFiles.size() < screensNeeded) throw std::out_of_range("任务的屏幕数不足");
  payloads::PlayLists lists;
  for (const auto& file : detail.ScreenFiles[0].Files) lists.screen1.push_back(ToPlayItem(file));
  if (detail.TemplateCount == 2)
    for (const auto& file : detail.ScreenFiles[1].Files) lists.screen2.push_back(ToPlayItem(file));
  for (const auto& music : detail.Musics) {
    std::string path = music.TrueWebPath;
    tools::ReplaceAllText("\\", "/", path);
    lists.musics.push_back(path);
  }
  lists.ImageSpeed = imageSpeed;
  lists.TextSpeed = textSpeed;
  return lists;
}

sys::ServerClock ClockOf(const sys::ServerClock::Reading& reading) {
  return sys::ServerClock([reading] { return reading; });
}

}  // namespace

JobScheduler::JobScheduler(JobSchedulerHost& host, std::function<sys::ServerClock::Reading()> serverTime,
                           LocalClock localNow)
    : m_host(host), m_serverTime(std::move(serverTime)), m_localNow(std::move(localNow)) {}

JobScheduler::ServerReading JobScheduler::ReadServerTime() const {
  // The clock answers at once; its seconds turn with the local ones.
  const auto now = m_localNow();
  return {m_serverTime(), std::chrono::floor<std::chrono::seconds>(now)};
}

namespace {

// "HH:MM:SS" within one day: a job's times are read against the server's date.
bool IsTimeOfDay(const std::string& text) {
  static const std::regex kTime(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d)");
  return std::regex_match(text, kTime);
}

// One entry whose times cannot be read would fail every step and hold the day's
// other jobs: it is left out, and said so once, when the list arrives.
std::vector<JobEntry> JobsWithReadableTimes(std::vector<JobEntry> jobs) {
  const auto unreadable = [](const JobEntry& job) {
    if (IsTimeOfDay(job.BootTime) && IsTimeOfDay(job.StopTime)) return false;
    LOG(ERROR) << "任务时间无法识别，已跳过:Id=" << job.Id << " BootTime=" << tools::LogExcerpt(job.BootTime)
               << " StopTime=" << tools::LogExcerpt(job.StopTime);
    return true;
  };
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(), unreadable), jobs.end());
  return jobs;
}

}  // namespace

std::pair<int, int> JobScheduler::JobWindow(const sys::ServerClock& clock, const std::string& start,
                                            const std::string& end) {
  const int remaining = clock.SecondsUntilTime(end);
  if (remaining <= 0) return {-1, 0};
  return {std::max(0, clock.SecondsUntilTime(start)), remaining};
}

void JobScheduler::ReplaceDay(std::vector<JobEntry> jobs, const LiveInfo& live) {
  m_todayJobs = JobsWithReadableTimes(std::move(jobs));
  m_live = live;
}

void JobScheduler::HandleTodayJobUpdate(const std::string& body) {
  try {
    LOG(INFO) << "刷新任务队列:" << tools::LogExcerpt(body);
    std::vector<JobEntry> jobs;
    if (!payloads::ReadJobListUpdate(body, jobs)) return;
    m_todayJobs = JobsWithReadableTimes(std::move(jobs));
    m_nCurJobIndex = -1;
    DispatchNotifyJobDone();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleTodayJobUpdate异常:" << e.what();
  }
}

void JobScheduler::HandleGetTodayJob(const std::string& body, bool runsJobs) {
  try {
    std::vector<JobEntry> jobs;
    LiveInfo live;
    if (!payloads::ReadTodayJobs(body, jobs, live)) return;
    const bool hasJobs = !jobs.empty();
    ReplaceDay(std::move(jobs), live);
    if (live.State == 1) m_host.ShowLivePage(live);
    else if (runsJobs && hasJobs) DispatchNotifyJobDone();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleGetTodayJob异常:" << e.what();
  }
}

void JobScheduler::HandleLiveJobUpdate(const std::string& body) {
  try {
    LOG(INFO) << "直播状态更新:" << tools::LogExcerpt(body);
    LiveInfo live;
    if (!payloads::ReadLiveUpdate(body, live)) return;
    m_live = live;
    if (m_host.Playing().alarm) return;
    m_host.StopLive();
    if (live.State == 1) {
      m_host.ShowLiveView(live);
      return;
    }
    m_host.MinimizeIfTray();
    if (!m_host.ResumeContent()) DispatchNotifyJobDone();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleLiveJobUpdate异常:" << e.what();
  }
}

void JobScheduler::DispatchNotifyJobDone() {
  m_host.Dispatch([this] { NotifyJobDone(); });
}

void JobScheduler::RestartJob() {
  try {
    const LiveInfo live = Live();
    if (live.State == 1) {
      m_host.ShowLiveView(live);
    } else if (!TodayJobs().empty()) {
      DispatchNotifyJobDone();
    } else {
      m_host.ShowClockPage();
      m_host.MinimizeIfTray();
    }
  } catch (const std::exception& e) {
    LOG(ERROR) << "RestartJob异常:" << e.what();
  }
}

void JobScheduler::NotifyJobDone() {
  LOG(INFO) << "Enter NotifyJobDone";
  try {
    m_host.CancelJobTimer();
    m_armedEdge = ArmedEdge::kNone;
    NowPlaying now = m_host.Playing();
    if (now.alarm) {
      LOG(INFO) << "正在报警中，HandleTodayJobUpdate 暂不通知处理定时任务。";
      return;
    }
    if (Live().State == 1) {
      LOG(INFO) << "正在直播中，HandleTodayJobUpdate 暂不通知处理定时任务。";
      return;
    }
    const std::vector<JobEntry> jobs = TodayJobs();
    int jobId = 0, level = 0;
    bool begun = false;
    if (!jobs.empty()) {
      // Asked once: a day with many jobs over would otherwise ask for each of them.
      const sys::ServerClock reading = ClockOf(m_serverTime());
      for (size_t i = 0; i < jobs.size(); ++i) {
        const int untilStart = JobWindow(reading, jobs[i].BootTime, jobs[i].StopTime).first;
        if (untilStart == -1) continue;
        jobId = jobs[i].Id;
        level = jobs[i].Level;
        begun = untilStart == 0;
        m_nCurJobIndex = static_cast<int>(i);
        break;
      }
    }
    if (m_shownJobId != 0) {
      // A list sent again, or edited elsewhere, must not take the screen from the job that shows.
      if (jobId == m_shownJobId && begun && now.playState == PlayState::kJob) {
        LOG(INFO) << "当前任务仍应播放，继续:" << jobId;
        ArmJobEdge(false);
        return;
      }
      StopShownJob();
      now = m_host.Playing();
    }
    switch (BroadcastArbiter::ForJob(now, jobId, level)) {
      case JobVerdict::kHeldByBroadcast:
        LOG(INFO) << "正在播放音频，暂不处理定时任务";
        return;
      case JobVerdict::kQueryDetail:
        m_host.QuerySingleJobDetail(jobId);
        break;
      case JobVerdict::kNothingToDo:
        break;
    }
    // The job itself shows once its detail has come and its start time too.
    m_host.ShowClockPage();
  } catch (const std::exception& e) {
    LOG(ERROR) << "NotifyJobDone 异常:" << e.what();
    // Without it a step that could not read the time would skip the next job
    // until some other message runs a step.
    StepAfter(kJobStepRetry);
  }
}

void JobScheduler::StepAfter(std::chrono::milliseconds pause) {
  m_armedEdge = ArmedEdge::kNone;
  m_host.ArmJobTimer(pause, [this](TimerEnd end) {
    if (end == TimerEnd::kExpired) NotifyJobDone();
  });
}

void JobScheduler::HandleSingleJobDetail(const std::string& body, int imageSpeed, int textSpeed) {
  try {
    JobEntry& current = CurrentJob();
    if (payloads::ReadJobDetail(body, current.detail).FailedAt(tools::FailedStep::kFields)) return;
    // A copy: the host's calls below may replace the day's list.
    const JobEntry entry = current;
    m_host.ApplyDeviceVolume();
    m_playLists = PlayListsOf(entry.detail, imageSpeed, textSpeed);
    if (m_playLists.screen1.empty()) {
      m_host.ShowClockPage();
      return;
    }
    m_host.SetFullScreen(entry.detail.HasFoot != 1);
    ArmJobEdge(true);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleSingleJobDetail 异常:" << e.what();
  }
}

void JobScheduler::ArmJobEdge(bool isStart) {
  const unsigned endWait = isStart ? 0 : ++m_endWait;
  m_armedEdge = isStart ? ArmedEdge::kStart : ArmedEdge::kEnd;
  try {
    const JobEntry entry = CurrentJob();
    const ServerReading reading = ReadServerTime();
    const sys::ServerClock clock = ClockOf(reading.time);
    const int seconds = isStart ? JobWindow(clock, entry.BootTime, entry.StopTime).first
                                : clock.SecondsUntilTime(entry.StopTime);
    if (isStart && seconds < 0) {
      // Over before it could start (the server's clock moved past it): showing
      // it would report a start and a stop for nothing that played.
      NotifyJobDone();
      return;
    }
    ArmJobTimer(reading, seconds, isStart, endWait);
  } catch (const std::exception& e) {
    LOG(ERROR) << (isStart ? "任务开始时间无法计算，稍后重试:" : "任务结束时间无法计算，稍后重试:") << e.what();
    m_host.ArmJobTimer(kJobStepRetry, [this, isStart, endWait](TimerEnd end) {
      if (end == TimerEnd::kExpired) ArmJobEdge(isStart);
      else if (end == TimerEnd::kCancelled && !isStart && endWait == m_endWait) StopShownJob();
    });
  }
}

void JobScheduler::ArmJobTimer(const ServerReading& reading, int seconds, bool isStart, unsigned endWait) {
  // Rounded up: a job never starts before its second.
  const auto delay = std::chrono::ceil<std::chrono::milliseconds>(
      reading.secondBegan + std::chrono::seconds(seconds) - m_localNow());
  m_host.ArmJobTimer(std::max(delay, std::chrono::milliseconds(0)),
                     [this, isStart, endWait](TimerEnd end) { JobTimerHandler(end, isStart, endWait); });
}

void JobScheduler::StopShownJob() {
  if (std::exchange(m_shownJobId, 0) != 0) m_host.StopJob();
}

void JobScheduler::HandleServerClockCorrected() {
  switch (m_armedEdge) {
    case ArmedEdge::kStart:
      LOG(INFO) << "服务器时间已校正，重新等待任务开始";
      ArmJobEdge(true);
      return;
    case ArmedEdge::kEnd:
      LOG(INFO) << "服务器时间已校正，重新等待任务结束";
      ArmJobEdge(false);
      return;
    case ArmedEdge::kNone:
      return;
  }
}

void JobScheduler::JobTimerHandler(TimerEnd end, bool isStart, unsigned endWait) {
  try {
    if (end == TimerEnd::kCancelled) {
      // Ended early (a broadcast's pause, say): a shown job stops; a job still
      // waiting for its start has shown nothing, and a stop would report the
      // last job shown.
      if (!isStart && endWait == m_endWait) StopShownJob();
      return;
    }
    m_armedEdge = ArmedEdge::kNone;
    if (end == TimerEnd::kFailed) return;
    if (!isStart) {
      StopShownJob();
      NotifyJobDone();
      return;
    }
    const JobEntry entry = CurrentJob();
    m_host.ShowJob(CurrentPlayLists(), entry.detail);
    m_shownJobId = entry.Id;
    ArmJobEdge(false);
  } catch (const std::exception& e) {
    // A job that cannot go on must not stop the schedule.
    LOG(ERROR) << "JobTimerHandler 异常:" << e.what();
    NotifyJobDone();
  }
}

JobEntry& JobScheduler::CurrentJob() {
  if (m_nCurJobIndex < 0 || static_cast<size_t>(m_nCurJobIndex) >= m_todayJobs.size())
    throw std::out_of_range("当前任务序号无效");
  return m_todayJobs[static_cast<size_t>(m_nCurJobIndex)];
}

std::vector<JobEntry> JobScheduler::TodayJobs() const {
  return m_todayJobs;
}

LiveInfo JobScheduler::Live() const {
  return m_live;
}

int JobScheduler::CurrentJobIndex() const {
  return m_nCurJobIndex;
}

payloads::PlayLists JobScheduler::CurrentPlayLists() const {
  return m_playLists;
}

}  // namespace terminal
