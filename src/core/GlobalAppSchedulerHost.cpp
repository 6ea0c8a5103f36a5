// What the job scheduler decides, carried out on the windows and the link.

#include <glog/logging.h>

#include "core/GlobalApp.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_TopBar.h"
#include "payloads/JsonWriter.h"
#include "socket/MessageIds.h"
#include "system/MasterVolume.h"
#include "ui/MainLoop.h"

namespace core {

// From any thread; at once on the rules' own, so that what follows there sees it done.
void GlobalApp::RestartJob() {
  m_rules.Dispatch([this] { m_scheduler.RestartJob(); });
}

terminal::NowPlaying GlobalApp::Playing() {
  // Playback is read only on the rules' thread; a call from anywhere else fails this assertion.
  m_rules.AssertOnRulesThread("Playing");
  return m_playback->Now();
}

void GlobalApp::QuerySingleJobDetail(int jobId) {
  // The body carries only the job id.
  m_tcpLink->Send(net::kBusiness, net::kJobDetail, 1, payloads::IdBody(jobId));
}

void GlobalApp::ApplyDeviceVolume() { SetVolume(m_session.State().device.Volume); }

// A failure to set the master volume is logged and otherwise ignored, so what was to play still
// plays.
void GlobalApp::SetVolume(int level) {
  try {
    sys::SetMasterVolume(level);
  } catch (const std::exception& e) {
    LOG(ERROR) << "设置音量失败:" << e.what();
  }
}

void GlobalApp::HandleFullScreenNew(bool full) {
  try {
    // Window visibility changes on the main thread, while the inset is set from the calling
    // thread.
    ui::SendToMainThread([this, full] {
      if (m_pTopBar) m_pTopBar->ShowWindow(!full);
    });
    m_pContentFrame->SetContentInset(full ? 1 : 0);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleFullScreenNew异常:" << e.what();
  }
}

void GlobalApp::ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job) {
  m_playback->ShowJob(lists, job);
}

void GlobalApp::StopJob() { m_playback->StopJob(); }

void GlobalApp::ShowClockPage() {
  ui::SendToMainThread([this] {
    if (m_pTopBar) m_pTopBar->ShowWindow(true);
  });
  m_playback->ShowClock();
}

// Restores the frame if it was minimized, then pauses, goes full screen and applies the device
// volume before the live page shows.
void GlobalApp::ShowLiveView(const payloads::LiveInfo& live) {
  if (m_bMinimized) ShowFrameFullScreen();
  m_playback->Pause();
  HandleFullScreenNew(true);
  ApplyDeviceVolume();
  ShowLivePage(live);
}

void GlobalApp::ShowLivePage(const payloads::LiveInfo& live) { m_playback->ShowLive(live.LivePath); }

void GlobalApp::StopLive() { m_playback->StopLive(); }

bool GlobalApp::ResumeContent() { return m_playback->Resume(); }

void GlobalApp::MinimizeIfTray() {
  if (m_config.Tray() != 1) return;
  // Minimizing happens on the main thread; m_bMinimized is set at once, so the next live view or
  // alarm restores the frame first.
  ui::SendToMainThread([this] { m_pContentFrame->Minimize(); });
  m_bMinimized = true;
}

}  // namespace core
