/*
 * Turns the Display operations into page switches and browser loads on the frame's tab layout.
 * Each operation is posted through PostWhileAlive, so it runs on the main thread only while the
 * window lives. Every load goes through Load, which blanks the pane instead of loading an address
 * that IsLoadableAddress rejects. The frame places the information bar, the overlay and the top
 * buttons against its own rectangle whenever it moves or is shown. m_liveShown is set by ShowLive
 * and cleared by ShowDisconnected and by blanking the live group; while it is set, showing the
 * frame does not bring the bar back.
 */
#include "form/Dui_ContentFrame.h"

#include <glog/logging.h>


#include "browser/LoadableAddress.h"
#include "form/Dui_MessageBox.h"
#include "form/Dui_TopBar.h"
#include "tools/LogExcerpt.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace form {
namespace {

// Control names in the frame's layout file; the tab layout's pages are indexed by the ContentPage
// values.
const char kTabs[] = "contentframe_1080_tlayout_12";
const char kFreeTimePane[] = "cef_freetime_area";
const char kAudioPane[] = "cef_audio_area";
const char kLivePane[] = "cef_movie_area";
const char kContentPane[] = "cef_webres_area";
const char kLeftPane[] = "cef_webres_area21";
const char kRightPane[] = "cef_webres_area22";
// The cell that holds both two-screen panes; for the uneven templates its laid-out width is split
// between them.
const char kTwoScreenCell[] = "ver_webres_cell2";

}  // namespace

Dui_ContentFrame::Dui_ContentFrame(ContentFrameHost& host)
    : CDuiDialog("DuiView_contentframe_1080", "Dui_contentframe_1080.xml"), m_host(host) {
  // Registers this frame as the target of the pages' script calls; the destructor unregisters it
  // by passing nullptr.
  browser::SetScriptActions(this);
}

Dui_ContentFrame::~Dui_ContentFrame() { browser::SetScriptActions(nullptr); }

std::unique_ptr<ui::Control> Dui_ContentFrame::CreateControl(const std::string& className) {
  // Only the layout's "CefWebKit" class gets a browser pane here; any other class yields nullptr.
  if (className == "CefWebKit") return std::make_unique<browser::CCefBrowserUI>();
  return nullptr;
}

browser::CCefBrowserUI* Dui_ContentFrame::Pane(const char* name) const { return Find<browser::CCefBrowserUI>(name); }

void Dui_ContentFrame::Load(const char* pane, const std::string& address) const {
  auto* browser = Pane(pane);
  if (!browser) return;
  // An accepted address loads as given. Anything else is logged as a one-line excerpt and replaced
  // by the blank page, so the pane does not keep its earlier content.
  if (browser::IsLoadableAddress(address)) return browser->LoadURL(address);
  LOG(ERROR) << "[" << pane << "] 拒绝加载非http(s)地址:" << tools::OneLine(tools::LogExcerpt(address));
  browser->LoadURL(browser::kBlankPage);
}

void Dui_ContentFrame::BlankPanes(std::initializer_list<const char*> panes) const {
  for (const char* pane : panes) Load(pane, browser::kBlankPage);
}

// The two-screen group maps to both halves, so blanking or scripting it acts on the left and right
// panes together.
std::vector<const char*> Dui_ContentFrame::PanesOf(terminal::Panes panes) const {
  switch (panes) {
    case terminal::Panes::kContent: return {kContentPane};
    case terminal::Panes::kTwoScreens: return {kLeftPane, kRightPane};
    case terminal::Panes::kLive: return {kLivePane};
    case terminal::Panes::kAudio: return {kAudioPane};
  }
  // An enum value outside the four cases yields no panes.
  return {};
}

void Dui_ContentFrame::SelectPage(int page) {
  if (auto* tabs = Find<ui::TabLayout>(kTabs)) tabs->SelectItem(page);
}

int Dui_ContentFrame::SelectedPage() const {
  const auto* tabs = Find<ui::TabLayout>(kTabs);
  // -1 when the layout has no tab control of that name.
  return tabs ? tabs->CurSel() : -1;
}

void Dui_ContentFrame::ShowJob(const terminal::JobPages& pages) {
  PostWhileAlive([this, pages] {
    Restore();
    // Any template count other than 2 uses the single content pane and only the job's first
    // address.
    if (pages.templateCount != 2) {
      SelectPage(kPageContent);
      Load(kContentPane, pages.first);
      return;
    }
    SelectPage(kPageTwoScreens);
    // The layout is updated first, so the cell's width read below belongs to the two-screen page
    // just selected.
    UpdateLayout();
    const int width = FindControl(kTwoScreenCell)->GetPos().Width();
    if (pages.templateId == 2 || pages.templateId == 4) {
      // Templates 2 and 4 split the cell 2:1 and 1:2. For example, a 1500-pixel cell gives 1000 to
      // the left pane and 500 to the right for template 2, and the reverse for template 4. Other
      // templates keep the layout's widths.
      const int wide = 2 * width / 3, narrow = width / 3;
      FindControl(kLeftPane)->SetFixedWidth(pages.templateId == 2 ? wide : narrow);
      FindControl(kRightPane)->SetFixedWidth(pages.templateId == 2 ? narrow : wide);
    }
    Load(kLeftPane, pages.first);
    Load(kRightPane, pages.second);
  });
}

void Dui_ContentFrame::ShowLive(const std::string& address) {
  PostWhileAlive([this, address] {
    Restore();
    // The flag is set so that showing the frame later does not bring the bar back over the video.
    m_liveShown = true;
    SelectPage(kPageLive);
    Load(kLivePane, address);
  });
}

void Dui_ContentFrame::ShowAudio(const std::string& address) {
  PostWhileAlive([this, address] {
    Restore();
    // Every pane except the clock's is blanked before audio plays, so no video or page keeps
    // running behind it.
    BlankPanes({kLivePane, kContentPane, kLeftPane, kRightPane});
    SelectPage(kPageAudio);
    Load(kAudioPane, address);
  });
}

void Dui_ContentFrame::ShowClock(const std::string& address) {
  PostWhileAlive([this, address] {
    // Unlike the other pages, the clock does not restore a minimised frame.
    SelectPage(kPageClock);
    Load(kFreeTimePane, address);
  });
}

void Dui_ContentFrame::ShowAlarm() {
  PostWhileAlive([this] { SelectPage(kPageAlarm); });
}

void Dui_ContentFrame::ShowDisconnected() {
  PostWhileAlive([this] {
    // Every pane except the clock's goes blank. Clearing the live flag lets the next show of the
    // frame bring the bar back.
    BlankPanes({kAudioPane, kLivePane, kContentPane, kLeftPane, kRightPane});
    m_liveShown = false;
    SelectPage(kPageDisconnected);
  });
}

void Dui_ContentFrame::Blank(std::initializer_list<terminal::Panes> panes) {
  // The initializer list is copied into a vector because its backing array does not outlive this
  // call, while the task runs later.
  PostWhileAlive([this, groups = std::vector<terminal::Panes>(panes)] {
    for (const terminal::Panes group : groups) {
      // Blanking the live group clears the flag that keeps the bar hidden.
      if (group == terminal::Panes::kLive) m_liveShown = false;
      for (const char* pane : PanesOf(group)) Load(pane, browser::kBlankPage);
    }
  });
}

void Dui_ContentFrame::Select(terminal::Panes panes) {
  PostWhileAlive([this, panes] {
    switch (panes) {
      case terminal::Panes::kContent: SelectPage(kPageContent); return;
      case terminal::Panes::kTwoScreens: SelectPage(kPageTwoScreens); return;
      case terminal::Panes::kLive: SelectPage(kPageLive); return;
      case terminal::Panes::kAudio: SelectPage(kPageAudio); return;
    }
  });
}

void Dui_ContentFrame::RunScript(terminal::Panes panes, const std::string& script) {
  PostWhileAlive([this, panes, script] {
    // Panes missing from the layout are skipped.
    for (const char* pane : PanesOf(panes))
      if (auto* browser = Pane(pane)) browser->ExecuteJavaScript(script);
  });
}

void Dui_ContentFrame::ShowFrame() {
  PostWhileAlive([this] {
    // The frame covers the whole screen before it is shown; then the bar is placed along the
    // frame's bottom.
    MoveWindow(ui::CurrentPainter().ScreenRect());
    ShowWindow(true);
    PlaceTopBar(true);
  });
}

void Dui_ContentFrame::ShowContentFrame() {
  ShowFrame();
  // Both steps post their own tasks, and the tasks run in this order on the main thread.
  SetContentInset(0);
}

void Dui_ContentFrame::SetFullScreen(bool full) {
  PostWhileAlive([this, full] { ShowTopBar(!full); });
  // Full screen hides the bar and removes the content's inset. Otherwise the content keeps
  // kTopBarHeight clear for the bar.
  SetContentInset(full ? 1 : 0);
}

void Dui_ContentFrame::ShowBar() {
  PostWhileAlive([this] { ShowTopBar(true); });
}

void Dui_ContentFrame::MinimizeToTray() {
  PostWhileAlive([this] { Minimize(); });
}

void Dui_ContentFrame::ShowMessage(const std::string& text) {
  PostWhileAlive([this, text] { Dui_MessageBox::Show(this, text); });
}

void Dui_ContentFrame::EndProgram(const std::string& message) {
  // With a message, the modal box runs first, so the end waits until the operator closes it. If
  // the window no longer exists, OnFinalMessage is called directly, so the program still ends.
  PostWhileAlive([this, message] {
    if (!message.empty()) Dui_MessageBox::Show(this, message);
    // The frame's end closes the enrolment window and the main loop.
    if (IsWindow()) Close(1);
    else OnFinalMessage();
  });
}

void Dui_ContentFrame::StopAudio() { m_host.PageStoppedAudio(); }

void Dui_ContentFrame::ResumeAfterAudio() { m_host.RestartJob(); }

void Dui_ContentFrame::SetContentInset(int full) {
  // full == 1 removes every inset. Any other value sets the last inset value to kTopBarHeight,
  // giving "0,0,0,72".
  PostWhileAlive([this, full] {
    if (auto* tabs = FindControl(kTabs))
      tabs->SetAttribute("inset", full == 1 ? "0,0,0,0" : "0,0,0," + std::to_string(kTopBarHeight));
  });
}

void Dui_ContentFrame::ReportFileState(const std::string& pane, int index, int state) {
  // Only the right pane of a two-screen job reports as screen 2; every other pane, including the
  // left one, reports as screen 1.
  m_host.PageReportedFileState(pane == kRightPane ? 2 : 1, index, state);
}

void Dui_ContentFrame::InitWindow() {
  const ui::Size screen = ui::CurrentPainter().ScreenSize();
  // Screens wider than 1600 pixels start the window at 1600x900, others at 1360x768; ShowFrame
  // later moves it over the whole screen.
  if (screen.cx > 1600) ResizeClient(1600, 900);
  else ResizeClient(1360, 768);
  CenterWindow();
  m_pTransWnd = std::make_unique<Dui_TransWnd>(*this);
  // The overlay starts hidden and is shown together with the frame through PlaceCompanions.
  if (m_pTransWnd->Create(this, "TransWnd")) m_pTransWnd->ShowWindow(false);
  m_pTopButtonWnd = std::make_unique<Dui_TopButtonWnd>(*this, m_host);
  // The top buttons are created hidden, with no owner window.
  m_pTopButtonWnd->CreateHidden(nullptr);
  // The tray icon's failure callback only logs.
  m_trayIcon = ui::CurrentPainter().CreateTrayIcon(*this, Title(), [] { LOG(INFO) << "Tray Icon Failed..."; });
}

void Dui_ContentFrame::PlaceCompanions(bool show) {
  if (m_pTransWnd && m_pTransWnd->IsWindow()) m_pTransWnd->Cover(GetWindowRect(), show);
  if (m_pTopButtonWnd && m_pTopButtonWnd->IsWindow()) m_pTopButtonWnd->PlaceOver(GetWindowRect());
}

void Dui_ContentFrame::PlaceTopBar(bool show) {
  ui::Window* bar = m_host.TopBarWindow();
  // When the full-screen setting is not 0, the bar is left where it is. Otherwise it lies along
  // the frame's bottom, kTopBarHeight high.
  if (!bar || !bar->IsWindow() || m_host.FullScreenSetting() != 0) return;
  const ui::Rect& frame = GetWindowRect();
  bar->MoveWindow({frame.left, frame.bottom - kTopBarHeight, frame.right, frame.bottom});
  if (show) bar->ShowWindow(true);
}

void Dui_ContentFrame::ShowTopBar(bool show) {
  if (ui::Window* bar = m_host.TopBarWindow(); bar && bar->IsWindow()) bar->ShowWindow(show);
}

bool Dui_ContentFrame::HandleMessage(const ui::WindowMessage& message) {
  switch (message.id) {
    case ui::MessageId::kMove:
      PlaceTopBar(false);
      // The companions follow the frame only while it is shown, and a move does not show them.
      if (IsShown()) PlaceCompanions(false);
      return true;
    case ui::MessageId::kShowWindow:
      if (message.shown) {
        // On show, the bar returns unless live video is playing. On hide, the bar and both
        // companions are hidden.
        if (!m_liveShown) PlaceTopBar(true);
        PlaceCompanions(true);
        return true;
      }
      for (ui::Window* companion : {m_host.TopBarWindow(), static_cast<ui::Window*>(m_pTransWnd.get()),
                                    static_cast<ui::Window*>(m_pTopButtonWnd.get())})
        if (companion && companion->IsWindow()) companion->ShowWindow(false);
      return true;
    case ui::MessageId::kTrayDoubleClick:
      ShowWindow(true);
      // Returning from the tray also clears the host's minimised state.
      m_host.SetMinimized(false);
      return true;
    default:
      return false;
  }
}

void Dui_ContentFrame::OnFinalMessage() {
  // Closing the main display ends the program.
  if (ui::Window* registration = m_host.RegisterWindow(); registration && registration->IsWindow())
    registration->Close(1);
  // The enrolment window's own OnFinalMessage closes this frame in turn. Each side closes the
  // other only if it is still a window.
  ui::QuitMainLoop(0);
  LOG(INFO) << "程序退出";
}

}  // namespace form
