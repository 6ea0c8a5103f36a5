#pragma once
// The day's rules put together: the session, the scheduler, the broadcasts and
// the alarm over what plays. Each handler is the rule of one server message.
// Rules' thread only, except where said; the link and the enrolment window are
// reached through RulesHost, the frame, its panes and its bar through Display,
// neither ever waited for. Whether the frame is minimised the rules keep
// themselves: they minimise it, and the windows tell them of a person's doing.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "payloads/Records.h"
#include "shell/ConfigFile.h"
#include "system/ServerClock.h"
#include "terminal/BroadcastArbiter.h"
#include "terminal/Display.h"
#include "terminal/JobScheduler.h"
#include "terminal/LoginGate.h"
#include "terminal/Playback.h"
#include "terminal/RulesThread.h"
#include "terminal/Session.h"
#include "terminal/VolumeSetting.h"

namespace terminal {

class RulesHost {
 public:
  virtual ~RulesHost() = default;
  // 13/3001, 13/3056 and 13/3054 to the server, queued on the link.
  virtual void SendLogin(int clientId) = 0;
  virtual void QueryJobDetail(int jobId) = 0;
  virtual void SendStatus(const std::string& body) = 0;
  virtual void HideRegistrationWindow() = 0;
  // The device's name on the bar; the weather asked for the bar on the I/O loop.
  virtual void ShowDevice(const payloads::DeviceInfo& device) = 0;
  virtual void UpdateWeather() = 0;
};

class Rules : private JobSchedulerHost, private SessionHost {
 public:
  struct Sources {
    std::function<std::string()> site;        // the broadcasting site's address, or empty text
    std::function<bool()> muted;              // the top buttons' mute; any thread
    std::function<sys::ServerClock::Reading()> serverTime;  // the server's clock, never waiting
    std::string alarmSound;                   // the alarm's sound file
  };

  Rules(RulesHost& host, Display& display, RulesThread& thread, shell::ConfigFile& config, Sources sources);

  // Server messages: 11/1001 and the business messages of 13.
  void HandleRegister(const std::string& body) { m_session.HandleRegister(body); }
  // Reports held since the connection began go first, then the login's own effects.
  void HandleLogin(const std::string& body);
  void HandleClientInfoUpdate(const std::string& body) { m_session.HandleClientInfoUpdate(body); }
  void HandleUnregister() { m_session.HandleUnregister(); }
  void HandleLiveJobUpdate(const std::string& body) { m_scheduler.HandleLiveJobUpdate(body); }
  void HandleGetTodayJob(const std::string& body, bool runsJobs) { m_scheduler.HandleGetTodayJob(body, runsJobs); }
  void HandleTodayJobUpdate(const std::string& body) { m_scheduler.HandleTodayJobUpdate(body); }
  void HandleSingleJobDetail(const std::string& body);
  void HandleTextSpeed(const std::string& body);
  void HandleImageSpeed(const std::string& body);
  void HanglePlayAudioBoardcast(const std::string& body);
  void HangleStopAudioBoardcast(const std::string& body);
  void HandleWarningVoice();
  void HandleWarningCancel();

  // The link's events. A new connection is not logged in until the login's reply.
  void OnConnected();
  void OnDisconnected();
  void OnConnectFailed();
  // A volume the mixer refused is tried again while the link stands.
  void OnHeartbeat() { m_volume.RetryIfFailed(); }
  // The frame minimised or brought back by a person (the top buttons, the tray).
  void FrameMinimized(bool minimized) { m_frameMinimized = minimized; }
  // The pages' calls.
  void PageStoppedAudio() { m_playback.StopAudio(); }
  void PageReportedFileState(int screen, int index, int state) { m_playback.ReportFileState(screen, index, state); }
  void SetPagesMuted(bool mute) { m_playback.SetPagesMuted(mute); }

  // The live view, a step or the clock page, as the day now stands.
  void RestartJob() { m_scheduler.RestartJob(); }
  void HandleServerClockCorrected() { m_scheduler.HandleServerClockCorrected(); }
  NowPlaying Playing() override;

  // Any thread.
  void SetRegistered(bool registered) { m_session.SetRegistered(registered); }
  bool Registered() const { return m_session.Registered(); }
  // The device and settings of the login, today's jobs, the live stream and the
  // last broadcast; on the rules' thread.
  payloads::TerminalState StateCopy() const;

 private:
  // To the server through the login gate.
  void SendStatus(const payloads::StatusReport& report);
  void StartBroadcast(const payloads::AudioBroadcast& broadcast);
  payloads::AudioBroadcast LastBroadcast() const;

  // JobSchedulerHost
  void QuerySingleJobDetail(int jobId) override;
  void ApplyDeviceVolume() override { SetVolume(m_session.State().device.Volume); }
  void SetFullScreen(bool full) override { m_display.SetFullScreen(full); }
  void ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) override {
    m_playback.ShowJob(lists, job);
  }
  void StopJob() override { m_playback.StopJob(); }
  void ShowClockPage() override;
  void ShowLiveView(const payloads::LiveInfo& live) override;
  void ShowLivePage(const payloads::LiveInfo& live) override { m_playback.ShowLive(live.LivePath); }
  void StopLive() override { m_playback.StopLive(); }
  bool ResumeContent() override { return m_playback.Resume(); }
  void MinimizeIfTray() override;
  // The frame shown over the monitor, brought back from the tray.
  void ShowFrame();
  void ShowFrameIfMinimized();
  void ArmJobTimer(std::chrono::milliseconds delay, std::function<void(TimerEnd)> handler) override {
    m_thread.ArmJobTimer(delay, std::move(handler));
  }
  void CancelJobTimer() override { m_thread.CancelJobTimer(); }
  void Dispatch(std::function<void()> work) override { m_thread.Dispatch(std::move(work)); }

  // SessionHost
  void ShowMessage(const std::string& text) override { m_display.ShowMessage(text); }
  void SendLogin(int clientId) override { m_host.SendLogin(clientId); }
  void HideRegistrationWindow() override { m_host.HideRegistrationWindow(); }
  payloads::LiveInfo CurrentLive() override { return m_scheduler.Live(); }
  void BeginDay(std::vector<payloads::JobEntry> jobs, const payloads::LiveInfo& live) override {
    m_scheduler.ReplaceDay(std::move(jobs), live);
  }
  void SetVolume(int level) override { m_volume.Set(level); }
  void ShowContentFrame() override;
  void ShowDevice(const payloads::DeviceInfo& device) override { m_host.ShowDevice(device); }
  void UpdateWeather() override { m_host.UpdateWeather(); }
  void ResumeDisplay() override { RestartJob(); }
  void EndProgram(const std::string& message) override { m_display.EndProgram(message); }

  RulesHost& m_host;
  Display& m_display;
  RulesThread& m_thread;
  shell::ConfigFile& m_config;
  const std::string m_alarmSound;
  VolumeSetting m_volume;
  LoginGate m_loginGate;
  Session m_session;
  JobScheduler m_scheduler;
  payloads::AudioBroadcast m_broadcast;  // the audio broadcast last started
  bool m_frameMinimized = false;
  Playback m_playback;                   // last: its alarm's thread reaches the members above
};

}  // namespace terminal
