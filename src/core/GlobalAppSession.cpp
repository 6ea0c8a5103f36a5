// What the session decides, carried out on the windows, the settings and the link;
// the status reports.

#include <glog/logging.h>
#include <signal.h>
#include <unistd.h>

#include "core/GlobalApp.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_MessageBox.h"
#include "form/Dui_RegisterWnd.h"
#include "form/Dui_TopBar.h"
#include "payloads/JsonUtil.h"
#include "payloads/JsonWriter.h"
#include "socket/MessageIds.h"
#include "system/Processes.h"
#include "tools/LogExcerpt.h"
#include "tools/TextCodec.h"
#include "ui/MainLoop.h"

namespace core {

// The login body carries only the client id.
void GlobalApp::SendLogin(int clientId) {
  m_tcpLink->Send(net::kBusiness, net::kLogin, 1, payloads::IdBody(clientId));
}

void GlobalApp::SendRegistration(const std::string& body) {
  m_tcpLink->Send(net::kRegistration, net::kRegister, 1, body);
}

// The report combines the configured client id, the scheduler's live state and the last broadcast
// started, and is sent as UTF-8.
void GlobalApp::SendBoardcastStatuToServer(const payloads::StatusReport& report) {
  try {
    const std::string body =
        payloads::StatusReportBody(report, m_config.ClientId(), m_scheduler.Live(), LastBroadcast());
    LOG(INFO) << "状态更新：" << tools::LogExcerpt(body);
    m_tcpLink->Send(net::kBusiness, net::kStatusReport, 1, tools::LocalToUtf8(body));
  } catch (const std::exception& e) {
    LOG(ERROR) << "SendBoardcastStatuToServer 异常:" << e.what();
  }
}

void GlobalApp::ShowMessage(const std::string& text) { form::Dui_MessageBox::Show(m_pContentFrame.get(), text); }

void GlobalApp::HideRegistrationWindow() {
  // Hidden on the main thread, since the rules call this from their own thread.
  ui::SendToMainThread([this] { m_pRegisterWnd->ShowWindow(false); });
}

// The scheduler takes the day's jobs and live state as a whole, replacing what it had.
void GlobalApp::BeginDay(std::vector<payloads::JobEntry> jobs, const payloads::LiveInfo& live) {
  m_scheduler.ReplaceDay(std::move(jobs), live);
}

void GlobalApp::ShowContentFrame() {
  // The frame goes full screen with no inset.
  ShowFrameFullScreen();
  m_pContentFrame->SetContentInset(0);
}

void GlobalApp::ShowDevice(const payloads::DeviceInfo& device) { m_pTopBar->SetClientName(device); }

void GlobalApp::UpdateWeather() { m_pTopBar->UpdateWeather(); }

void GlobalApp::SetMuted(bool muted) {
  // The atomic flag takes effect at once for IsMuted on any thread; the pages follow on the rules'
  // thread.
  m_bMuted = muted;
  m_rules.Post([this, muted] { m_playback->SetPagesMuted(muted); });
}

void GlobalApp::PageReportedFileState(int screen, int index, int state) {
  // The page's report is posted so that playback hears of it only on the rules' thread.
  m_rules.Post([this, screen, index, state] { m_playback->ReportFileState(screen, index, state); });
}

void GlobalApp::EndTerminalAtOnce() {
  LOG(INFO) << "关闭终端";
  // This user's watchdog from this folder first, then this process by its id:
  // another user's terminal is none of ours.
  for (const pid_t watchdog : sys::ProcessesOfProgram(m_strExeDir + "Vigilo")) kill(watchdog, SIGKILL);
  // SIGKILL on itself ends the process at once: no destructor or Shutdown runs and nothing is
  // flushed.
  kill(getpid(), SIGKILL);
}

void GlobalApp::EndProgram() {
  // Each window closes on the main thread only if it is still a window; then the main loop is told
  // to quit with 0.
  ui::SendToMainThread([this] {
    if (m_pContentFrame && m_pContentFrame->IsWindow()) m_pContentFrame->Close(1);
    if (m_pRegisterWnd && m_pRegisterWnd->IsWindow()) m_pRegisterWnd->Close(1);
  });
  ui::QuitMainLoop(0);
}

}  // namespace core
