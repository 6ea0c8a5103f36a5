#include "form/Dui_ContentFrame.h"

#include <glog/logging.h>

#include <chrono>
#include <future>
#include <utility>

#include "form/Dui_TopBar.h"
#include "form/OnMainThread.h"
#include "form/PageAddresses.h"
#include "ui/Controls.h"

namespace form {
namespace {

const char kTabs[] = "contentframe_1080_tlayout_12";
const char kFreeTimePane[] = "cef_freetime_area";
const char kAudioPane[] = "cef_audio_area";
const char kLivePane[] = "cef_movie_area";
const char kContentPane[] = "cef_webres_area";
const char kLeftPane[] = "cef_webres_area21";
const char kRightPane[] = "cef_webres_area22";
const char kTwoScreenCell[] = "ver_webres_cell2";
constexpr int kWebPageFileType = 6;
// The overlay's styles as the original platform numbers them: no standard style bit; a raised edge.
constexpr uint32_t kTransWndStyle = 0x100;
constexpr uint32_t kTransWndExStyle = 0x100;

}  // namespace

Dui_ContentFrame::Dui_ContentFrame(ContentFrameHost& host)
    : CDuiDialog("DuiView_contentframe_1080", "Dui_contentframe_1080.xml"),
      m_host(host),
      m_alarmSound(std::make_unique<AlarmSound>(m_bAlarm, [this] {
        if (!m_closing) m_host.RestartJob();
      })) {
  browser::SetScriptActions(this);
}

Dui_ContentFrame::~Dui_ContentFrame() {
  browser::SetScriptActions(nullptr);
  m_closing = true;
  // An alarm that ran out may be bringing the display back through the main
  // thread: keep serving it until the sound's thread has ended.
  ui::WaitServingMainThread(std::async(std::launch::async, [this] { m_alarmSound.reset(); }));
}

std::unique_ptr<ui::Control> Dui_ContentFrame::CreateControl(const std::string& className) {
  if (className == "CefWebKit") return std::make_unique<browser::CCefBrowserUI>();
  return nullptr;
}

browser::CCefBrowserUI* Dui_ContentFrame::Pane(const char* name) const { return Find<browser::CCefBrowserUI>(name); }

void Dui_ContentFrame::Load(const char* pane, const std::string& address) const {
  if (auto* browser = Pane(pane)) browser->LoadURL(address);
}

void Dui_ContentFrame::Blank(std::initializer_list<const char*> panes) const {
  for (const char* pane : panes) Load(pane, "about:blank");
}

void Dui_ContentFrame::SelectPage(int page) {
  if (auto* tabs = Find<ui::TabLayout>(kTabs)) tabs->SelectItem(page);
}

std::vector<const char*> Dui_ContentFrame::JobPanes() const {
  if (m_jobPage == kPageTwoScreens) return {kLeftPane, kRightPane};
  return {kContentPane};
}

int Dui_ContentFrame::SelectedPage() const {
  const auto* tabs = Find<ui::TabLayout>(kTabs);
  return tabs ? tabs->CurSel() : -1;
}

void Dui_ContentFrame::Report(int state, int kind, const payloads::JobDetail& job) {
  payloads::StatusReport report;
  report.State = state;
  report.Kind = kind;
  report.job = job;
  m_host.SendBoardcastStatuToServer(report);
}

void Dui_ContentFrame::ShowJob(const payloads::PlayLists& playLists, const payloads::JobDetail& job) {
  OnMain([&] {
    m_curJob = job;
    m_jobShown = true;
    m_lastFileReports.clear();
    Restore();
    m_nPlayState = kPlayJob;
    // Twice the job's level: the priority also holds a broadcast's PLevel as it is.
    m_nPriority = 2 * job.Level;
    m_playLists = playLists;
    const auto& screen1 = m_playLists.screen1;
    m_jobPage = job.TemplateCount == 2 ? kPageTwoScreens : kPageContent;
    if (job.TemplateCount == 1 && screen1.size() == 1 && screen1.front().fileType == kWebPageFileType) {
      SelectPage(kPageContent);
      Load(kContentPane, screen1.front().path);
      return;
    }
    const std::string site = m_host.GetSiteAddr();
    const bool muted = m_host.IsMuted();
    const std::string first = ContentAddress(site, screen1, m_playLists.musics, m_playLists.ImageSpeed,
                                             m_playLists.TextSpeed, muted);
    if (job.TemplateCount == 2) {
      const std::string second =
          ContentAddress(site, m_playLists.screen2, {}, m_playLists.ImageSpeed, m_playLists.TextSpeed, muted);
      SelectPage(kPageTwoScreens);
      UpdateLayout();
      const int width = FindControl(kTwoScreenCell)->GetPos().Width();
      if (job.TemplateId == 2 || job.TemplateId == 4) {
        const int wide = 2 * width / 3, narrow = width / 3;
        FindControl(kLeftPane)->SetFixedWidth(job.TemplateId == 2 ? wide : narrow);
        FindControl(kRightPane)->SetFixedWidth(job.TemplateId == 2 ? narrow : wide);
      }
      Load(kLeftPane, first);
      Load(kRightPane, second);
      return;
    }
    SelectPage(kPageContent);
    Load(kContentPane, first);
  });
}

void Dui_ContentFrame::StopJob() {
  OnMain([&] {
    // A broadcast that holds the display keeps it (and its state, which its own
    // stop needs): the job's end only takes what the job held.
    if (m_nPlayState != kPlayAudio && m_nPlayState != kPlayAudioPaused) {
      m_nPlayState = kPlayNothing;
      m_nPriority = 0;
    }
    Blank({kContentPane, kLeftPane, kRightPane});
    // Only a job that showed is reported stopped: not one that never came (id "0").
    if (std::exchange(m_jobShown, false)) Report(payloads::kStopped, payloads::kReportJob, m_curJob);
  });
}

void Dui_ContentFrame::ShowLive(const std::string& address) {
  OnMain([&] {
    Restore();
    m_bLive = true;
    SelectPage(kPageLive);
    Load(kLivePane, address);
    Report(payloads::kStarted, payloads::kReportLive);
  });
}

void Dui_ContentFrame::StopLive() {
  OnMain([&] {
    m_bLive = false;
    Blank({kLivePane});
    Report(payloads::kStopped, payloads::kReportLive);
  });
}

void Dui_ContentFrame::ShowAudio(const std::string& address) {
  OnMain([&] {
    Restore();
    Blank({kLivePane, kContentPane, kLeftPane, kRightPane});
    SelectPage(kPageAudio);
    m_nPlayState = kPlayAudio;
    Load(kAudioPane, address);
    Report(payloads::kStarted, payloads::kReportAudio);
  });
}

void Dui_ContentFrame::StopAudio() {
  OnMain([&] {
    // A page may call its stop with nothing playing: no broadcast to report then.
    const bool playing = m_nPlayState == kPlayAudio || m_nPlayState == kPlayAudioPaused;
    m_nPlayState = kPlayNothing;
    m_nPriority = 0;
    Blank({kAudioPane});
    if (playing) Report(payloads::kStopped, payloads::kReportAudio);
  });
}

void Dui_ContentFrame::ResumeAfterAudio() { m_host.RestartJob(); }

void Dui_ContentFrame::ShowFreeTime(const std::string&) {
  OnMain([&] {
    SelectPage(kPageClock);
    Load(kFreeTimePane, ClockAddress(m_host.GetSiteAddr()));
    m_nPriority = 0;
  });
}

void Dui_ContentFrame::ShowDisconnected() {
  OnMain([&] {
    Blank({kAudioPane, kLivePane, kContentPane, kLeftPane, kRightPane});
    m_nPriority = 0;
    SelectPage(kPageDisconnected);
  });
}

void Dui_ContentFrame::SetContentInset(int full) {
  OnMain([&] {
    if (auto* tabs = FindControl(kTabs))
      tabs->SetAttribute("inset", full == 1 ? "0,0,0,0" : "0,0,0," + std::to_string(kTopBarHeight));
  });
}

void Dui_ContentFrame::ReportFileState(const std::string& pane, int index, int state) {
  OnMain([&] {
    const std::vector<payloads::PlayItem>& files = pane == kRightPane ? m_playLists.screen2 : m_playLists.screen1;
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return;
    // A page that reports in a loop must not flood the server: the same state of
    // the same file again is not news.
    const std::pair<int, int> fileState{index, state};
    const auto last = m_lastFileReports.find(pane);
    if (last != m_lastFileReports.end() && last->second == fileState) return;
    m_lastFileReports[pane] = fileState;
    const payloads::PlayItem& item = files[static_cast<size_t>(index)];
    payloads::StatusReport report;
    report.State = state;
    report.Kind = payloads::kReportFile;
    report.FileID = item.id;
    report.FileName = item.name;
    report.job = m_curJob;
    m_host.SendBoardcastStatuToServer(report);
  });
}

bool Dui_ContentFrame::Pause() {
  bool paused = false;
  OnMain([&] {
    if (m_nPlayState == kPlayJob) {
      for (const char* pane : JobPanes()) Pane(pane)->ExecuteJavaScript("pauseBoardcast();");
      m_nPlayState = kPlayJobPaused;
      paused = true;
    } else if (m_nPlayState == kPlayAudio) {
      m_nPlayState = kPlayAudioPaused;
      Pane(kAudioPane)->ExecuteJavaScript("pause();");
      paused = true;
    }
  });
  return paused;
}

bool Dui_ContentFrame::Resume() {
  bool resumed = false;
  OnMain([&] {
    if (m_nPlayState == kPlayJobPaused) {
      SelectPage(m_jobPage);
      for (const char* pane : JobPanes()) Pane(pane)->ExecuteJavaScript("resumeBoardcast();");
      m_nPlayState = kPlayJob;
      resumed = true;
    } else if (m_nPlayState == kPlayAudioPaused) {
      SelectPage(kPageAudio);
      Pane(kAudioPane)->ExecuteJavaScript("resume()");
      m_nPlayState = kPlayAudio;
      resumed = true;
    }
  });
  return resumed;
}

void Dui_ContentFrame::SetPagesMuted(bool mute) {
  OnMain([&] {
    if (m_bLive) {
      Pane(kLivePane)->ExecuteJavaScript(mute ? "setVolume(0)" : "setVolume(1)");
    } else if (m_nPlayState == kPlayJob) {
      Pane(kContentPane)->ExecuteJavaScript(mute ? "setVolume(0);" : "setVolume(1)");
      for (const char* pane : {kLeftPane, kRightPane}) Pane(pane)->ExecuteJavaScript(mute ? "setVolume(0);" : "setVolume(1);");
    } else if (m_nPlayState == kPlayAudio) {
      Pane(kAudioPane)->ExecuteJavaScript(mute ? "setVolume(0);" : "setVolume(1);");
    }
  });
}

void Dui_ContentFrame::StartWarnVoice(int seconds, const std::string& path) {
  if (!m_alarmSound->Start(path, std::chrono::seconds(seconds))) return;
  LOG(INFO) << "StartWarnVoice:" << path;
  OnMain([&] {
    if (m_bLive) {
      m_bLive = false;
      Blank({kLivePane});
    } else if (m_nPlayState == kPlayJob) {
      Blank({kContentPane, kLeftPane, kRightPane});
      m_nPlayState = kPlayNothing;
    } else if (m_nPlayState == kPlayAudio) {
      Blank({kAudioPane});
      m_nPlayState = kPlayNothing;
    }
    SelectPage(kPageAlarm);
  });
}

void Dui_ContentFrame::StopWarnVoice() { m_alarmSound->Stop(); }

void Dui_ContentFrame::InitWindow() {
  const ui::Size screen = ui::CurrentPainter().ScreenSize();
  if (screen.cx > 1600) ResizeClient(1600, 900);
  else ResizeClient(1360, 768);
  CenterWindow();
  m_pTransWnd = std::make_unique<Dui_TransWnd>(*this);
  if (m_pTransWnd->Create(this, "TransWnd", kTransWndStyle, kTransWndExStyle)) m_pTransWnd->ShowWindow(false);
  m_pTopButtonWnd = std::make_unique<Dui_TopButtonWnd>(*this, m_host);
  m_pTopButtonWnd->CreateHidden(nullptr);
  m_trayIcon = ui::CurrentPainter().CreateTrayIcon(*this, Title(), [] { LOG(INFO) << "Tray Icon Failed..."; });
}

void Dui_ContentFrame::PlaceCompanions(bool show) {
  if (m_pTransWnd && m_pTransWnd->IsWindow()) m_pTransWnd->Cover(GetWindowRect(), show);
  if (m_pTopButtonWnd && m_pTopButtonWnd->IsWindow()) m_pTopButtonWnd->PlaceOver(GetWindowRect());
}

void Dui_ContentFrame::PlaceTopBar(bool show) {
  ui::Window* bar = m_host.TopBarWindow();
  if (!bar || !bar->IsWindow() || m_host.FullScreenSetting() != 0) return;
  const ui::Rect& frame = GetWindowRect();
  bar->MoveWindow({frame.left, frame.bottom - kTopBarHeight, frame.right, frame.bottom});
  if (show) bar->ShowWindow(true);
}

bool Dui_ContentFrame::HandleMessage(const ui::WindowMessage& message) {
  switch (message.id) {
    case ui::MessageId::kMove:
      PlaceTopBar(false);
      if (IsShown()) PlaceCompanions(false);
      return true;
    case ui::MessageId::kShowWindow:
      if (message.wParam) {
        if (!m_bLive) PlaceTopBar(true);
        PlaceCompanions(true);
        return true;
      }
      for (ui::Window* companion : {m_host.TopBarWindow(), static_cast<ui::Window*>(m_pTransWnd.get()),
                                    static_cast<ui::Window*>(m_pTopButtonWnd.get())})
        if (companion && companion->IsWindow()) companion->ShowWindow(false);
      return true;
    case ui::MessageId::kGetMinMaxInfo:
      return true;
    case ui::MessageId::kTrayCallback:
      if (message.lParam == ui::kTrayDoubleClick) {
        ShowWindow(true);
        m_host.SetMinimized(false);
      }
      return true;
    default:
      return false;
  }
}

void Dui_ContentFrame::OnFinalMessage() {
  // Closing the main display ends the program.
  if (ui::Window* registration = m_host.RegisterWindow(); registration && registration->IsWindow())
    registration->Close(1);
  ui::QuitMainLoop(0);
  LOG(INFO) << "程序退出";
}

}  // namespace form
