// What the job scheduler decides, carried out on the windows and the link.

#include <glog/logging.h>

#include "core/GlobalApp.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_TopBar.h"
#include "form/PageAddresses.h"
#include "socket/MessageIds.h"
#include "system/MasterVolume.h"
#include "tools/Format.h"
#include "ui/MainLoop.h"

namespace core {

void GlobalApp::RestartJob() { m_scheduler.RestartJob(); }

NowPlaying GlobalApp::Playing() {
  return {m_pContentFrame->m_bAlarm, m_pContentFrame->m_bLive, m_pContentFrame->m_nPlayState,
          m_pContentFrame->m_nPriority};
}

void GlobalApp::QuerySingleJobDetail(int jobId) {
  m_tcpLink->Send(net::kBusiness, net::kJobDetail, 1, tools::FormatText("{\"ID\":%d}", jobId));
}

void GlobalApp::ApplyDeviceVolume() { SetVolume(m_session.State().device.Volume); }

void GlobalApp::SetVolume(int level) {
  try {
    sys::SetMasterVolume(level);
  } catch (const std::exception& e) {
    LOG(ERROR) << "设置音量失败:" << e.what();
  }
}

void GlobalApp::HandleFullScreenNew(bool full) {
  try {
    ui::SendToMainThread([this, full] {
      if (m_pTopBar) m_pTopBar->ShowWindow(!full);
    });
    m_pContentFrame->SetContentInset(full ? 1 : 0);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleFullScreenNew异常:" << e.what();
  }
}

void GlobalApp::ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) {
  m_pContentFrame->ShowJob(lists, job);
}

void GlobalApp::StopJob() { m_pContentFrame->StopJob(); }

void GlobalApp::ShowClockPage() {
  ui::SendToMainThread([this] {
    if (m_pTopBar) m_pTopBar->ShowWindow(true);
  });
  m_pContentFrame->ShowFreeTime("");
}

void GlobalApp::ShowLiveView(const payloads::LiveInfo& live) {
  if (m_bMinimized) ShowFrameFullScreen();
  m_pContentFrame->Pause();
  HandleFullScreenNew(true);
  ApplyDeviceVolume();
  ShowLivePage(live);
}

void GlobalApp::ShowLivePage(const payloads::LiveInfo& live) {
  m_pContentFrame->ShowLive(form::VideoPlayerAddress(GetSiteAddr(), live.LivePath, m_bMuted));
}

void GlobalApp::StopLive() { m_pContentFrame->StopLive(); }

bool GlobalApp::ResumeContent() { return m_pContentFrame->Resume(); }

void GlobalApp::MinimizeIfTray() {
  if (m_config.Tray() != 1) return;
  ui::SendToMainThread([this] { m_pContentFrame->Minimize(); });
  m_bMinimized = true;
}

// The timer belongs to the current client: a replaced client takes its wait with it,
// and the next login starts the day again.
void GlobalApp::ArmJobTimer(std::chrono::milliseconds delay, std::function<void(TimerEnd)> handler) {
  auto client = CurrentClientOfThisThread();
  if (!client) return;
  auto& timer = client->JobTimer();
  timer.expires_after(delay);
  timer.async_wait([this, owner = client.get(), handler = std::move(handler)](boost::system::error_code error) {
    if (!IsCurrentClient(owner)) return;
    if (error == boost::asio::error::operation_aborted) handler(TimerEnd::kCancelled);
    else handler(error ? TimerEnd::kFailed : TimerEnd::kExpired);
  });
}

void GlobalApp::CancelJobTimer() {
  if (auto client = CurrentClientOfThisThread()) client->JobTimer().cancel();
}

void GlobalApp::Dispatch(std::function<void()> work) {
  auto client = m_tcpLink->Current();
  if (!client) return;
  client->Dispatch([this, owner = client.get(), work = std::move(work)] {
    if (IsCurrentClient(owner)) work();
  });
}

// Work left queued on a client that has since been replaced runs on that client's
// thread after the new login has begun the day again: it must touch nothing.
bool GlobalApp::IsCurrentClient(const net::TcpClient* client) const {
  if (m_tcpLink->Current().get() == client) return true;
  LOG(INFO) << "连接已更换，忽略旧连接上排队的任务处理";
  return false;
}

std::shared_ptr<net::TcpClient> GlobalApp::CurrentClientOfThisThread() const {
  auto client = m_tcpLink->Current();
  if (!client || client->OnNetworkThread()) return client;
  LOG(INFO) << "连接已更换，忽略旧连接上的任务定时器";
  return nullptr;
}

}  // namespace core
