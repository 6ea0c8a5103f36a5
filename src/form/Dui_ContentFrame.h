#pragma once
// The main display: a tab layout of eight pages holding six browser panes; one
// page shows at a time. It draws what the rules tell it and passes the pages'
// calls on to its host; it keeps no state of what plays. Operations may come
// from any thread; they run on the main thread in call order, never waited for.

#include <string>
#include <vector>

#include "browser/BrowserPane.h"
#include "browser/ProcessMessageHandler.h"
#include "payloads/Records.h"
#include "form/CDuiDialog.h"
#include "form/ContentFrameHost.h"
#include "form/Dui_TopButtonWnd.h"
#include "form/Dui_TransWnd.h"
#include "terminal/Display.h"

namespace form {

enum ContentPage {
  kPageClock = 0,
  kPageDisconnected = 2,
  kPageAudio = 3,
  kPageLive = 4,
  kPageContent = 5,
  kPageAlarm = 6,
  kPageTwoScreens = 7
};

class Dui_ContentFrame : public CDuiDialog, public terminal::Display, public browser::ScriptActions {
 public:
  explicit Dui_ContentFrame(ContentFrameHost& host);
  ~Dui_ContentFrame() override;

  // terminal::Display
  void ShowJob(const terminal::JobPages& pages) override;
  void ShowLive(const std::string& address) override;
  void ShowAudio(const std::string& address) override;
  void ShowClock(const std::string& address) override;
  void ShowAlarm() override;
  void ShowDisconnected() override;
  void Blank(std::initializer_list<terminal::Panes> panes) override;
  void Select(terminal::Panes panes) override;
  void RunScript(terminal::Panes panes, const std::string& script) override;
  void ShowFrame() override;
  void ShowContentFrame() override;
  void SetFullScreen(bool full) override;
  void ShowBar() override;
  void MinimizeToTray() override;
  void ShowMessage(const std::string& text) override;
  void EndProgram(const std::string& message) override;

  // browser::ScriptActions: the pages' calls, passed on to the host.
  void StopAudio() override;
  void ResumeAfterAudio() override;
  void SetContentInset(int full) override;
  void ReportFileState(const std::string& pane, int index, int state) override;

  int SelectedPage() const;
  bool KeepsDisplayAwake() const override { return true; }
  Dui_TopButtonWnd* TopButtons() const { return m_pTopButtonWnd.get(); }
  Dui_TransWnd* Overlay() const { return m_pTransWnd.get(); }

 protected:
  void InitWindow() override;
  bool HandleMessage(const ui::WindowMessage& message) override;
  std::unique_ptr<ui::Control> CreateControl(const std::string& className) override;
  void OnFinalMessage() override;

 private:
  browser::CCefBrowserUI* Pane(const char* name) const;
  void Load(const char* pane, const std::string& address) const;
  // Main thread.
  void BlankPanes(std::initializer_list<const char*> panes) const;
  std::vector<const char*> PanesOf(terminal::Panes panes) const;
  void SelectPage(int page);
  void PlaceTopBar(bool show);
  // The bar shown or hidden whatever the full-screen setting: live video hides it, the clock brings it back.
  void ShowTopBar(bool show);
  // The overlay and the top buttons over the frame; shown with it when `show`.
  void PlaceCompanions(bool show);

  ContentFrameHost& m_host;
  std::unique_ptr<Dui_TopButtonWnd> m_pTopButtonWnd;
  std::unique_ptr<Dui_TransWnd> m_pTransWnd;
  std::unique_ptr<ui::TrayIcon> m_trayIcon;
  bool m_liveShown = false;  // the live video keeps the bar away; main thread only
};

}  // namespace form
