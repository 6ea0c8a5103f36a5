#pragma once
// The terminal's one application object: its working folders, its settings, its
// windows, its server link and the day's rules. Every server message, timer
// expiry and page call reaches the rules' thread; there it asks the unit whose
// rule it is (JobScheduler, BroadcastArbiter, Session, Playback) and carries out
// what the unit decides on the display and the link. Built during static
// initialisation in every process started from the program file, reached
// through Instance().

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/BackoffRetry.h"
#include "dal/ApiRecords.h"
#include "dal/ManagementApi.h"
#include "form/ContentFrameHost.h"
#include "form/RegisterWndHost.h"
#include "payloads/Records.h"
#include "shell/ConfigFile.h"
#include "shell/WorkFolders.h"
#include "socket/TcpLink.h"
#include "system/MachineIdentity.h"
#include "system/ServerTimeFeed.h"
#include "terminal/BroadcastArbiter.h"
#include "terminal/JobScheduler.h"
#include "terminal/Playback.h"
#include "terminal/RulesThread.h"
#include "terminal/Session.h"

namespace form {
class Dui_ContentFrame;
class Dui_RegisterWnd;
class Dui_TopBar;
}  // namespace form

namespace core {

class GlobalApp : public dal::SiteAddressSource,
                  public form::ContentFrameHost,
                  private form::RegisterWndHost,
                  private terminal::JobSchedulerHost,
                  private terminal::SessionHost {
 public:
  static GlobalApp& Instance();
  // An application object for the program folder `programFolder` (ends in '/').
  explicit GlobalApp(const std::string& programFolder);
  ~GlobalApp() override;

  GlobalApp(const GlobalApp&) = delete;
  GlobalApp& operator=(const GlobalApp&) = delete;

  // The start sequence, on the main thread before the main loop runs.
  void Init();
  // With a stored registration, connects to its server; true once it answered.
  bool IsRegistered();
  bool ConnectServer(const std::string& ip, const std::string& port) override;
  std::string GetSiteAddr() override;
  std::vector<dal::BuildingInfo>& GetAreaList();
  void StartTcpClient();
  void StopTcpClient() override;
  // Every packet from the server, on the rules' thread.
  void TcpMessageProcessor(const net::Packet& packet);
  // From any thread: `work` runs on the rules' thread, after what is queued there.
  void PostToRules(std::function<void()> work) { m_rules.Post(std::move(work)); }

  void SendBoardcastStatuToServer(const payloads::StatusReport& report);
  void RestartJob() override;
  // What plays; on the rules' thread.
  terminal::NowPlaying Playing() override;
  // Leaves the main thread's windows before the process ends.
  void Shutdown();

  const shell::WorkFolders& WorkDirs() const { return m_workDirs; }
  shell::WorkFolders& WorkDirs() { return m_workDirs; }
  shell::ConfigFile& Config() { return m_config; }
  form::Dui_ContentFrame* ContentFrame() const { return m_pContentFrame.get(); }
  form::Dui_TopBar* TopBar() const { return m_pTopBar.get(); }
  form::Dui_RegisterWnd* RegisterWnd() const { return m_pRegisterWnd.get(); }
  bool Registered() const { return m_session.Registered(); }
  const std::string& TcpAddress() const { return m_strTcpAddr; }
  // The device and settings of the login, today's jobs, the live stream and the last broadcast.
  payloads::TerminalState StateCopy() const;

  // form::TopButtonHost
  bool IsMuted() const override { return m_bMuted; }
  void SetMuted(bool muted) override;
  void SetMinimized(bool minimized) override { m_bMinimized = minimized; }
  int TraySetting() const override { return m_config.Tray(); }
  void EndTerminalAtOnce() override;

  // form::ContentFrameHost
  int FullScreenSetting() const override { return m_config.FullScreen(); }
  void PageStoppedAudio() override;
  void PageReportedFileState(int screen, int index, int state) override;
  ui::Window* TopBarWindow() override;
  ui::Window* RegisterWindow() override;

 private:
  // The server of the stored registration; false without a complete one.
  bool StoredServer(std::string& ip, std::string& port) const;
  // The site as discovered, or empty text: never a discovery request, so the
  // rules and the time feed never wait on one.
  std::string KnownSiteAddr();
  net::TcpLink::Hooks LinkHooks();
  void OnConnectFailed();
  void ProcessMessage(const net::Packet& packet);
  void ShowFrameFullScreen();
  void HandleFullScreenNew(bool full);

  // Broadcasts and the alarm.
  void HanglePlayAudioBoardcast(const std::string& body);
  void HangleStopAudioBoardcast(const std::string& body);
  void HandleWarningVoice();
  void HandleWarningCancel();
  void StartBroadcast(const payloads::AudioBroadcast& broadcast);
  payloads::AudioBroadcast LastBroadcast() const;

  // form::RegisterWndHost
  std::vector<dal::BuildingInfo> AreaList() override { return GetAreaList(); }
  std::string LocalIp() override { return m_localIdentity.ip; }
  int TerminalType() override { return m_config.Type(); }
  void SendRegistration(const std::string& body) override;
  ui::Window* ContentFrameWindow() override;

  // JobSchedulerHost
  void QuerySingleJobDetail(int jobId) override;
  void ApplyDeviceVolume() override;
  void SetFullScreen(bool full) override { HandleFullScreenNew(full); }
  void ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) override;
  void StopJob() override;
  void ShowClockPage() override;
  void ShowLiveView(const payloads::LiveInfo& live) override;
  void ShowLivePage(const payloads::LiveInfo& live) override;
  void StopLive() override;
  bool ResumeContent() override;
  void MinimizeIfTray() override;
  void ArmJobTimer(std::chrono::milliseconds delay, std::function<void(terminal::TimerEnd)> handler) override {
    m_rules.ArmJobTimer(delay, std::move(handler));
  }
  void CancelJobTimer() override { m_rules.CancelJobTimer(); }
  void Dispatch(std::function<void()> work) override { m_rules.Dispatch(std::move(work)); }

  // SessionHost
  void ShowMessage(const std::string& text) override;
  void SendLogin(int clientId) override;
  void HideRegistrationWindow() override;
  payloads::LiveInfo CurrentLive() override { return m_scheduler.Live(); }
  void BeginDay(std::vector<payloads::JobEntry> jobs, const payloads::LiveInfo& live) override;
  // A terminal without a sound card still shows its content: a failure is only logged.
  void SetVolume(int level) override;
  void ShowContentFrame() override;
  void ShowDevice(const payloads::DeviceInfo& device) override;
  void UpdateWeather() override;
  void ResumeDisplay() override { RestartJob(); }
  void EndProgram() override;

  std::string m_strExeDir;
  shell::WorkFolders m_workDirs;
  terminal::RulesThread m_rules;  // before what its work uses goes, Shutdown ends it
  std::unique_ptr<form::Dui_RegisterWnd> m_pRegisterWnd;
  std::unique_ptr<form::Dui_ContentFrame> m_pContentFrame;
  std::unique_ptr<form::Dui_TopBar> m_pTopBar;
  std::unique_ptr<terminal::Playback> m_playback;  // what plays: the rules' part of the display
  std::shared_ptr<net::TcpLink> m_tcpLink;  // holds the current TcpClient and replaces it after failures
  shell::ConfigFile m_config;
  sys::LocalIdentity m_localIdentity;
  std::vector<dal::BuildingInfo> m_areaList;
  std::atomic<bool> m_bMuted{false};
  std::atomic<bool> m_bMinimized{false};
  std::string m_strBasicAddr;
  std::string m_strTcpAddr;
  std::mutex m_siteLock;
  std::string m_strSiteAddr;
  mutable std::mutex m_broadcastLock;
  payloads::AudioBroadcast m_broadcast;  // the audio broadcast last started
  dal::ManagementApi m_api;
  sys::ServerTimeFeed m_serverTime;  // the one reading of the server's clock
  terminal::Session m_session;
  terminal::JobScheduler m_scheduler;
  std::unique_ptr<BackoffRetry> m_startRetry;  // while a registered terminal waits for its server
};

}  // namespace core
