// The windows' own buttons, pages and screen passed on to the rules, and the
// enrolment's registration sent on the link.

#include <glog/logging.h>
#include <signal.h>
#include <unistd.h>

#include "core/GlobalApp.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_RegisterWnd.h"
#include "socket/MessageIds.h"
#include "system/Processes.h"
#include "ui/MainLoop.h"

namespace core {

void GlobalApp::SendRegistration(const std::string& body) { m_server.Send(net::kRegistration, net::kRegister, body); }

void GlobalApp::FollowScreen() {
  m_screen = ui::CurrentPainter().ScreenRect();
  ui::CurrentPainter().WatchScreen([this] { CoverChangedScreen(); });
}

void GlobalApp::CoverChangedScreen() {
  const ui::Rect screen = ui::CurrentPainter().ScreenRect();
  if (screen == m_screen) return;
  m_screen = screen;
  LOG(INFO) << "主显示器变化:" << screen.Width() << "x" << screen.Height() << "+" << screen.left << "+" << screen.top;
  // Both windows cover the primary monitor whenever they show; the frame's move
  // places the bar along its bottom and the buttons at its top right.
  if (m_pContentFrame && m_pContentFrame->IsWindow()) m_pContentFrame->MoveWindow(screen);
  if (m_pRegisterWnd && m_pRegisterWnd->IsWindow()) m_pRegisterWnd->CoverScreen(screen);
}

void GlobalApp::SetMinimized(bool minimized) {
  ToRules([minimized](terminal::Rules& rules) { rules.FrameMinimized(minimized); });
}

void GlobalApp::SetMuted(bool muted) {
  m_bMuted = muted;
  ToRules([muted](terminal::Rules& rules) { rules.SetPagesMuted(muted); });
}

void GlobalApp::PageStoppedAudio() {
  ToRules([](terminal::Rules& rules) { rules.PageStoppedAudio(); });
}

void GlobalApp::PageReportedFileState(int screen, int index, int state) {
  ToRules([screen, index, state](terminal::Rules& rules) { rules.PageReportedFileState(screen, index, state); });
}

void GlobalApp::EndTerminalAtOnce() {
  LOG(INFO) << "关闭终端";
  // This user's watchdog from this folder first, then this process by its id:
  // another user's terminal is none of ours.
  for (const pid_t watchdog : sys::ProcessesOfProgram(m_strExeDir + "Vigilo")) kill(watchdog, SIGKILL);
  kill(getpid(), SIGKILL);
}

}  // namespace core
