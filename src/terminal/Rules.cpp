/*
 * Rules joins the login gate, session, scheduler and playback, and turns each server message into
 * its effects. Playback's reports come back into SendStatus, which builds the body and passes it
 * to the login gate. Start and stop of a broadcast are judged by BroadcastArbiter against what
 * plays and the broadcast last started. The alarm's run-out callback fires on the sound's thread
 * and is dispatched to the rules' thread, where it restarts the job.
 */
#include "terminal/Rules.h"

#include <glog/logging.h>

#include <exception>

#include "payloads/JsonUtil.h"
#include "system/MasterVolume.h"
#include "tools/LogExcerpt.h"
#include "tools/TextCodec.h"

namespace terminal {
namespace {

// An alarm sounds for a day at most unless the server ends it.
constexpr std::chrono::seconds kAlarmTime{86400};
// After a broadcast stops, the next job waits this long.
constexpr std::chrono::seconds kPauseAfterBroadcast{2};

}  // namespace

// The gate's send converts each body from local text to UTF-8 before it reaches the host.
Rules::Rules(RulesHost& host, Display& display, RulesThread& thread, shell::ConfigFile& config, Sources sources)
    : m_host(host),
      m_display(display),
      m_thread(thread),
      m_config(config),
      m_alarmSound(sources.alarmSound),
      m_volume(sys::SetMasterVolume),
      m_loginGate([this](const std::string& body) { m_host.SendStatus(tools::LocalToUtf8(body)); }),
      m_session(*this, config),
      m_scheduler(*this, sources.serverTime),
      m_playback(display, Playback::Sources{sources.site, sources.muted,
                                            [this](const payloads::StatusReport& report) { SendStatus(report); },
                                            // On the sound's thread: the display comes back on the rules' own.
                                            [this] { m_thread.Dispatch([this] { RestartJob(); }); }}) {}

NowPlaying Rules::Playing() {
  m_thread.AssertOnRulesThread("Playing");
  return m_playback.Now();
}

void Rules::HandleLogin(const std::string& body) {
  // The gate opens first, so held reports go out before anything the session's login sends, and
  // LoggedIn is already true when a step asks for job details.
  m_loginGate.LoginAnswered();
  m_session.HandleLogin(body);
}

void Rules::QuerySingleJobDetail(int jobId) {
  // The login's reply runs a step, which asks again.
  if (!m_loginGate.LoggedIn()) {
    LOG(INFO) << "尚未登录，登录后再查询任务:" << jobId;
    return;
  }
  m_host.QueryJobDetail(jobId);
}

void Rules::HandleSingleJobDetail(const std::string& body) {
  const payloads::TerminalState state = m_session.State();
  // The speeds are read from the session's current state, so the job's pages use the last speed
  // settings received.
  m_scheduler.HandleSingleJobDetail(body, state.ImageSpeed, state.TextSpeed);
}

void Rules::HandleTextSpeed(const std::string& body) {
  int setting = 0;
  // A body that ReadSetting rejects leaves the speed unchanged.
  if (payloads::ReadSetting(body, setting)) m_session.SetTextSpeed(setting);
}

void Rules::HandleImageSpeed(const std::string& body) {
  int setting = 0;
  if (payloads::ReadSetting(body, setting)) m_session.SetImageSpeed(setting);
}

void Rules::HanglePlayAudioBoardcast(const std::string& body) {
  try {
    payloads::AudioBroadcast next;
    if (!payloads::ReadAudioBroadcast(body, next)) return;
    // kDropQuietly returns without a log and kDropTooLow logs the name; only kStart touches the
    // volume and the display.
    switch (BroadcastArbiter::ForBroadcast(Playing(), LastBroadcast(), next)) {
      case BroadcastVerdict::kDropQuietly: return;
      case BroadcastVerdict::kDropTooLow: LOG(INFO) << next.Name << " 优先级太低, 该任务被丢弃"; return;
      case BroadcastVerdict::kStart: StartBroadcast(next); return;
    }
  } catch (const std::exception& e) {
    LOG(ERROR) << "HanglePlayAudioBoardcast 异常:" << e.what();
  }
}

void Rules::StartBroadcast(const payloads::AudioBroadcast& broadcast) {
  // m_broadcast is stored before ShowAudio because ShowAudio's started report builds its body from
  // LastBroadcast, so the report names this broadcast.
  SetVolume(broadcast.Volume);
  m_broadcast = broadcast;
  m_playback.ShowAudio(broadcast);
}

payloads::AudioBroadcast Rules::LastBroadcast() const { return m_broadcast; }

void Rules::HangleStopAudioBoardcast(const std::string& body) {
  try {
    payloads::AudioBroadcast stop;
    if (!payloads::ReadAudioBroadcast(body, stop)) return;
    // A stop the arbiter does not match to what plays leaves playback and the scheduler untouched.
    if (!BroadcastArbiter::StopsBroadcast(Playing(), LastBroadcast(), stop)) return;
    m_playback.StopAudio();
    // The scheduler steps again only after kPauseAfterBroadcast, two seconds.
    m_scheduler.StepAfter(kPauseAfterBroadcast);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HangleStopAudioBoardcast 异常:" << e.what();
  }
}

void Rules::HandleWarningVoice() {
  try {
    // These window changes happen even when an alarm already sounds and StartAlarm returns false.
    ShowFrameIfMinimized();
    m_display.SetFullScreen(false);
    m_playback.StartAlarm(m_alarmSound, kAlarmTime);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleWarningVoice 异常:" << e.what();
  }
}

void Rules::HandleWarningCancel() {
  try {
    m_playback.StopAlarm();
    // The alarm stops first, then the scheduler picks what the day shows; the frame is minimised
    // only when the config's Tray is 1.
    RestartJob();
    MinimizeIfTray();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleWarningCancel 异常:" << e.what();
  }
}

void Rules::OnConnected() {
  // Each link event closes the gate, so reports are held until the next login reply.
  m_loginGate.ConnectionChanged();
  // An unregistered terminal sends no login, so its reports stay held.
  if (m_session.Registered()) m_host.SendLogin(m_config.ClientId());
}

void Rules::OnDisconnected() {
  m_loginGate.ConnectionChanged();
  m_playback.ShowDisconnected();
}

void Rules::OnConnectFailed() {
  m_loginGate.ConnectionChanged();
  // An unregistered terminal keeps its display as it is.
  if (!m_session.Registered()) return;
  if (!m_frameMinimized) ShowFrame();
  m_playback.ShowDisconnected();
}

payloads::TerminalState Rules::StateCopy() const {
  // CHECK-fails off the rules' thread; the session's state is copied, then the scheduler's jobs
  // and live stream and the last broadcast are laid over it.
  m_thread.AssertOnRulesThread("StateCopy");
  payloads::TerminalState state = m_session.State();
  state.todayJobs = m_scheduler.TodayJobs();
  state.live = m_scheduler.Live();
  state.broadcast = LastBroadcast();
  return state;
}

void Rules::SendStatus(const payloads::StatusReport& report) {
  m_thread.AssertOnRulesThread("SendStatus");
  try {
    // The body is built at report time, so a held report carries the client id, live stream and
    // broadcast as they stood then, not when it is finally sent.
    const std::string body =
        payloads::StatusReportBody(report, m_config.ClientId(), m_scheduler.Live(), LastBroadcast());
    LOG(INFO) << "状态更新：" << tools::LogExcerpt(body);
    m_loginGate.Report(body);
  } catch (const std::exception& e) {
    LOG(ERROR) << "SendBoardcastStatuToServer 异常:" << e.what();
  }
}

void Rules::ShowFrame() {
  m_display.ShowFrame();
  m_frameMinimized = false;
}

void Rules::ShowFrameIfMinimized() {
  if (m_frameMinimized) ShowFrame();
}

void Rules::ShowContentFrame() {
  m_display.ShowContentFrame();
  m_frameMinimized = false;
}

void Rules::MinimizeIfTray() {
  // Any Tray value but 1 leaves both the frame and m_frameMinimized as they are.
  if (m_config.Tray() != 1) return;
  m_display.MinimizeToTray();
  m_frameMinimized = true;
}

void Rules::ShowClockPage() {
  m_display.ShowBar();
  m_playback.ShowClock();
}

void Rules::ShowLiveView(const payloads::LiveInfo& live) {
  ShowFrameIfMinimized();
  // A playing job or broadcast is paused, not stopped, so ResumeContent can bring it back. The
  // device volume is then restored, since StartBroadcast may have set another.
  m_playback.Pause();
  m_display.SetFullScreen(true);
  ApplyDeviceVolume();
  ShowLivePage(live);
}

}  // namespace terminal
