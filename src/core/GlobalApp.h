#pragma once
// The terminal's one application object: it puts together its working folders,
// its settings, its windows, its server link and the day's rules. Every server
// message, link event and page call is posted to the rules' thread, where
// TcpMessageProcessor hands each message to the rule it names; what the rules
// decide comes back through Display and the rules' host wiring. Built by
// the terminal's entry point, in the terminal's process only (never a helper's).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/RulesHostWiring.h"
#include "core/ServerConnection.h"
#include "dal/ApiRecords.h"
#include "form/ContentFrameHost.h"
#include "form/RegisterWndHost.h"
#include "payloads/Records.h"
#include "shell/ConfigFile.h"
#include "shell/WorkFolders.h"
#include "system/MachineIdentity.h"
#include "terminal/Rules.h"
#include "terminal/RulesThread.h"
#include "tools/HostPort.h"
#include "tools/IoLoop.h"
#include "ui/Geometry.h"

namespace form {
class Dui_ContentFrame;
class Dui_RegisterWnd;
class Dui_TopBar;
}  // namespace form

namespace core {

class GlobalApp : public form::ContentFrameHost, private form::RegisterWndHost {
 public:
  // An application object for the program folder `programFolder` (ends in '/').
  explicit GlobalApp(const std::string& programFolder);
  ~GlobalApp() override;

  GlobalApp(const GlobalApp&) = delete;
  GlobalApp& operator=(const GlobalApp&) = delete;

  // The start sequence, on the main thread before the main loop runs; the
  // server is asked afterwards, on the I/O loop.
  void Init();
  // Discovers the site at ip:port and starts the link to it; `connected` tells, on the I/O loop.
  void ConnectServer(const std::string& ip, const std::string& port, std::function<void(bool)> connected) override;
  void StopTcpClient() override;
  // Every packet from the server, on the rules' thread.
  void TcpMessageProcessor(const net::Packet& packet);
  // From any thread: `work` runs on the rules' thread, after what is queued there.
  void PostToRules(std::function<void()> work) { m_rulesThread.Post(std::move(work)); }
  // From any thread: the live view, a step or the clock page, as the day now stands.
  void RestartJob() override;
  // What plays; on the rules' thread, after Init.
  terminal::NowPlaying Playing() { return m_rules->Playing(); }
  // Leaves the main thread's windows before the process ends.
  void Shutdown();

  const shell::WorkFolders& WorkDirs() const { return m_workDirs; }
  shell::WorkFolders& WorkDirs() { return m_workDirs; }
  shell::ConfigFile& Config() { return m_config; }
  form::Dui_ContentFrame* ContentFrame() const { return m_pContentFrame.get(); }
  form::Dui_TopBar* TopBar() const { return m_pTopBar.get(); }
  form::Dui_RegisterWnd* RegisterWnd() const { return m_pRegisterWnd.get(); }
  bool Registered() const { return m_rules && m_rules->Registered(); }
  // The device and settings of the login, today's jobs, the live stream and the
  // last broadcast; on the rules' thread, after Init.
  payloads::TerminalState StateCopy() const { return m_rules ? m_rules->StateCopy() : payloads::TerminalState{}; }

  // form::TopButtonHost
  bool IsMuted() const override { return m_bMuted; }
  void SetMuted(bool muted) override;
  void SetMinimized(bool minimized) override;
  int TraySetting() const override { return m_config.Tray(); }
  void EndTerminalAtOnce() override;

  // form::ContentFrameHost
  int FullScreenSetting() const override { return m_config.FullScreen(); }
  void PageStoppedAudio() override;
  void PageReportedFileState(int screen, int index, int state) override;
  ui::Window* TopBarWindow() override;
  ui::Window* RegisterWindow() override;

 private:
  // The server of the stored registration; nothing without a complete one.
  std::optional<tools::HostPort> StoredServer() const;
  // With a stored registration, connects to its server; `connected` tells whether it answered.
  void ConnectStoredServer(std::function<void(bool)> connected);
  net::TcpLink::Hooks LinkHooks();
  // The windows follow the primary monitor: a projector plugged in, a size changed. Main thread.
  void FollowScreen();
  void CoverChangedScreen();
  // `event` on the rules' thread, once the rules exist.
  void ToRules(std::function<void(terminal::Rules&)> event);

  // form::RegisterWndHost
  void AskAreaList(std::function<void(std::vector<dal::BuildingInfo>)> areas) override;
  std::string LocalIp() override { return m_localIdentity.ip; }
  int TerminalType() override { return m_config.Type(); }
  void SendRegistration(const std::string& body) override;
  ui::Window* ContentFrameWindow() override;


  std::string m_strExeDir;
  shell::WorkFolders m_workDirs;
  terminal::RulesThread m_rulesThread;  // Shutdown ends it before what its work uses goes
  tools::IoLoop m_ioLoop;  // the server's side runs on it; before it, so that it outlives it
  std::unique_ptr<form::Dui_RegisterWnd> m_pRegisterWnd;
  std::unique_ptr<form::Dui_ContentFrame> m_pContentFrame;
  std::unique_ptr<form::Dui_TopBar> m_pTopBar;
  shell::ConfigFile m_config;
  sys::LocalIdentity m_localIdentity;
  ui::Rect m_screen;  // the primary monitor the windows cover; main thread
  std::atomic<bool> m_bMuted{false};
  ServerConnection m_server;  // after the loop and the settings it uses
  std::unique_ptr<RulesHostWiring> m_rulesHost;  // made with the windows, in Init; outlives the rules
  std::unique_ptr<terminal::Rules> m_rules;       // made with the windows, in Init
};

}  // namespace core
