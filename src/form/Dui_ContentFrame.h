#pragma once
// The main display: a tab layout of eight pages holding six browser panes; one
// page shows at a time. Operations may come from any thread; they run on the
// main thread in call order.

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "browser/BrowserPane.h"
#include "browser/ProcessMessageHandler.h"
#include "payloads/Records.h"
#include "form/CDuiDialog.h"
#include "form/AlarmSound.h"
#include "form/ContentFrameHost.h"
#include "form/Dui_TopButtonWnd.h"
#include "form/Dui_TransWnd.h"

namespace form {

enum PlayState { kPlayNothing = 0, kPlayJob = 1, kPlayAudio = 4, kPlayJobPaused = 10, kPlayAudioPaused = 40 };

enum ContentPage {
  kPageClock = 0,
  kPageDisconnected = 2,
  kPageAudio = 3,
  kPageLive = 4,
  kPageContent = 5,
  kPageAlarm = 6,
  kPageTwoScreens = 7
};

class Dui_ContentFrame : public CDuiDialog, public browser::ScriptActions {
 public:
  explicit Dui_ContentFrame(ContentFrameHost& host);
  ~Dui_ContentFrame() override;

  void ShowJob(const payloads::PlayLists& playLists, const payloads::JobDetail& job);
  void StopJob();
  void ShowLive(const std::string& address);
  void StopLive();
  void ShowAudio(const std::string& address);
  void StopAudio() override;
  void ResumeAfterAudio() override;
  void ShowFreeTime(const std::string& text);
  void ShowDisconnected();
  void SetContentInset(int full) override;
  void ReportFileState(const std::string& pane, int index, int state) override;

  // Holding and bringing back what the content or audio panes play.
  bool Pause();
  bool Resume();
  // Shows the alarm page and loops the alarm sound for `seconds` or until
  // StopWarnVoice; an alarm that runs out has the host bring the display back.
  // A second alarm while one sounds is ignored. Neither waits for the sound.
  void StartWarnVoice(int seconds, const std::string& path);
  // The caller brings the display back.
  void StopWarnVoice();
  void SetPagesMuted(bool mute);

  // Read and written from the network thread too.
  std::atomic<int> m_nPlayState{kPlayNothing};
  std::atomic<int> m_nPriority{0};
  std::atomic<bool> m_bLive{false};
  std::atomic<bool> m_bAlarm{false};  // written by the alarm sound only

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
  void Blank(std::initializer_list<const char*> panes) const;
  // The panes of the job shown: one, or two side by side.
  std::vector<const char*> JobPanes() const;
  void SelectPage(int page);
  void Report(int state, int kind, const payloads::JobDetail& job = {});
  void PlaceTopBar(bool show);
  // The overlay and the top buttons over the frame; shown with it when `show`.
  void PlaceCompanions(bool show);

  ContentFrameHost& m_host;
  std::unique_ptr<Dui_TopButtonWnd> m_pTopButtonWnd;
  std::unique_ptr<Dui_TransWnd> m_pTransWnd;
  std::unique_ptr<ui::TrayIcon> m_trayIcon;
  payloads::PlayLists m_playLists;  // main thread only: a copy of the job last shown
  payloads::JobDetail m_curJob;     // main thread only
  int m_jobPage = kPageContent;     // the page of the job shown; main thread only
  bool m_jobShown = false;           // a job shown and not yet stopped; main thread only
  std::map<std::string, std::pair<int, int>> m_lastFileReports;  // pane: file index, state; main thread only
  std::atomic<bool> m_closing{false};
  std::unique_ptr<AlarmSound> m_alarmSound;
};

}  // namespace form
