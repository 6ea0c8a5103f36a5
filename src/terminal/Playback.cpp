#include "terminal/Playback.h"

#include <glog/logging.h>

#include <utility>

#include "terminal/PageAddresses.h"

namespace terminal {
namespace {

constexpr int kWebPageFileType = 6;

// A single web page of a one-screen job is loaded itself; everything else plays
// in the content page, a two-screen job's second screen without the music.
JobPages JobPagesFor(const payloads::PlayLists& lists, const payloads::JobDetail& job, const std::string& site,
                     bool muted) {
  JobPages pages;
  pages.templateCount = job.TemplateCount;
  pages.templateId = job.TemplateId;
  const auto& screen1 = lists.screen1;
  if (job.TemplateCount == 1 && screen1.size() == 1 && screen1.front().fileType == kWebPageFileType) {
    pages.first = screen1.front().path;
    return pages;
  }
  pages.first = ContentAddress(site, screen1, lists.musics, lists.ImageSpeed, lists.TextSpeed, muted);
  if (job.TemplateCount == 2)
    pages.second = ContentAddress(site, lists.screen2, {}, lists.ImageSpeed, lists.TextSpeed, muted);
  return pages;
}

}  // namespace

Playback::Playback(Display& display, Sources sources)
    : m_display(display), m_sources(std::move(sources)), m_alarm(m_sources.alarmRanOut) {}

NowPlaying Playback::Now() const { return {m_alarm.Sounding(), m_live, m_playState, m_priority}; }

Panes Playback::JobPanes() const { return m_curJob.TemplateCount == 2 ? Panes::kTwoScreens : Panes::kContent; }

void Playback::Report(int state, int kind, const payloads::JobDetail& job) {
  payloads::StatusReport report;
  report.State = state;
  report.Kind = kind;
  report.job = job;
  m_sources.report(report);
}

void Playback::ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) {
  m_curJob = job;
  m_jobShown = true;
  m_lastFileReports.clear();
  m_playState = PlayState::kJob;
  // Twice the job's level: the priority also holds a broadcast's PLevel as it is.
  m_priority = 2 * job.Level;
  m_playLists = lists;
  m_display.ShowJob(JobPagesFor(lists, job, m_sources.site(), m_sources.muted()));
}

void Playback::StopJob() {
  if (m_playState != PlayState::kAudio && m_playState != PlayState::kAudioPaused) {
    m_playState = PlayState::kNothing;
    m_priority = 0;
  }
  m_display.Blank({Panes::kContent, Panes::kTwoScreens});
  // Only a job that showed is reported stopped: not one that never came (id "0").
  if (std::exchange(m_jobShown, false)) Report(payloads::kStopped, payloads::kReportJob, m_curJob);
}

void Playback::ShowLive(const std::string& livePath) {
  m_live = true;
  m_display.ShowLive(VideoPlayerAddress(m_sources.site(), livePath, m_sources.muted()));
  Report(payloads::kStarted, payloads::kReportLive);
}

void Playback::StopLive() {
  const bool wasLive = std::exchange(m_live, false);
  m_display.Blank({Panes::kLive});
  // Every live update stops the view first: only one that showed is reported stopped.
  if (wasLive) Report(payloads::kStopped, payloads::kReportLive);
}

void Playback::ShowAudio(const payloads::AudioBroadcast& broadcast) {
  m_display.ShowAudio(
      AudioPlayerAddress(m_sources.site(), broadcast.WebPath, broadcast.FileName, m_sources.muted()));
  m_playState = PlayState::kAudio;
  m_priority = broadcast.PLevel;
  Report(payloads::kStarted, payloads::kReportAudio);
}

void Playback::StopAudio() {
  const bool playing = m_playState == PlayState::kAudio || m_playState == PlayState::kAudioPaused;
  m_playState = PlayState::kNothing;
  m_priority = 0;
  m_display.Blank({Panes::kAudio});
  if (playing) Report(payloads::kStopped, payloads::kReportAudio);
}

void Playback::ShowClock() {
  m_display.ShowClock(ClockAddress(m_sources.site()));
  m_priority = 0;
}

void Playback::ShowDisconnected() {
  // The page blanks every pane: what played there has stopped, and is reported
  // so once; after the login the day's rules show what is due again.
  if (std::exchange(m_live, false)) Report(payloads::kStopped, payloads::kReportLive);
  if (std::exchange(m_jobShown, false)) Report(payloads::kStopped, payloads::kReportJob, m_curJob);
  if (m_playState == PlayState::kAudio || m_playState == PlayState::kAudioPaused) Report(payloads::kStopped, payloads::kReportAudio);
  m_playState = PlayState::kNothing;
  m_priority = 0;
  m_display.ShowDisconnected();
}

bool Playback::Pause() {
  if (m_playState == PlayState::kJob) {
    m_display.RunScript(JobPanes(), "pauseBoardcast();");
    m_playState = PlayState::kJobPaused;
    return true;
  }
  if (m_playState == PlayState::kAudio) {
    m_playState = PlayState::kAudioPaused;
    m_display.RunScript(Panes::kAudio, "pause();");
    return true;
  }
  return false;
}

bool Playback::Resume() {
  if (m_playState == PlayState::kJobPaused) {
    m_display.Select(JobPanes());
    m_display.RunScript(JobPanes(), "resumeBoardcast();");
    m_playState = PlayState::kJob;
    return true;
  }
  if (m_playState == PlayState::kAudioPaused) {
    m_display.Select(Panes::kAudio);
    m_display.RunScript(Panes::kAudio, "resume()");
    m_playState = PlayState::kAudio;
    return true;
  }
  return false;
}

void Playback::SetPagesMuted(bool mute) {
  if (m_live) {
    m_display.RunScript(Panes::kLive, mute ? "setVolume(0)" : "setVolume(1)");
  } else if (m_playState == PlayState::kJob) {
    m_display.RunScript(Panes::kContent, mute ? "setVolume(0);" : "setVolume(1)");
    m_display.RunScript(Panes::kTwoScreens, mute ? "setVolume(0);" : "setVolume(1);");
  } else if (m_playState == PlayState::kAudio) {
    m_display.RunScript(Panes::kAudio, mute ? "setVolume(0);" : "setVolume(1);");
  }
}

bool Playback::StartAlarm(const std::string& soundPath, std::chrono::seconds duration) {
  if (!m_alarm.Start(soundPath, duration)) return false;
  LOG(INFO) << "StartWarnVoice:" << soundPath;
  // What the alarm blanks has stopped: reported now, not when the day moves on.
  if (m_live) StopLive();
  else if (m_playState == PlayState::kJob) StopJob();
  else if (m_playState == PlayState::kAudio) StopAudio();
  m_display.ShowAlarm();
  return true;
}

void Playback::StopAlarm() { m_alarm.Stop(); }

void Playback::ReportFileState(int screen, int index, int state) {
  const std::vector<payloads::PlayItem>& files = screen == 2 ? m_playLists.screen2 : m_playLists.screen1;
  if (index < 0 || static_cast<size_t>(index) >= files.size()) return;
  // A page that reports in a loop must not flood the server.
  const std::pair<int, int> fileState{index, state};
  const auto last = m_lastFileReports.find(screen);
  if (last != m_lastFileReports.end() && last->second == fileState) return;
  m_lastFileReports[screen] = fileState;
  const payloads::PlayItem& item = files[static_cast<size_t>(index)];
  payloads::StatusReport report;
  report.State = state;
  report.Kind = payloads::kReportFile;
  report.FileID = item.id;
  report.FileName = item.name;
  report.job = m_curJob;
  m_sources.report(report);
}

}  // namespace terminal
