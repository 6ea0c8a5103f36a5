/*
 * Tests form::Dui_ContentFrame driven by a terminal::Playback run on the test's thread. The
 * fixture installs a FakeEngine, creates the frame from the "content" layout, and builds the
 * Playback with sources for the server base, the host's mute flag, a sink into
 * RecordingHost::reports and a restart counter. RecordingHost records what the frame asks of the
 * application and hands the pages' audio stops and file states back to that Playback. Tests drive
 * the Playback or the frame, settle the main thread, then read each pane's recorded loads and
 * scripts, the selected page, control sizes and the reports.
 */
#include "form/Dui_ContentFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "LogCapture.h"
#include "PumpMainThread.h"
#include "browser/FakeEngine.h"
#include "form/Dui_TopBar.h"
#include "terminal/Playback.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace {

using browser::FakeEngine;
using testing_support::LogCapture;
using testing_support::PumpUntil;

// Records what the frame asks of the application and passes the pages' audio stops and file states
// on to the Playback, as the application does.
class RecordingHost : public form::ContentFrameHost {
 public:
  bool IsMuted() const override { return muted; }
  void SetMuted(bool mute) override {
    muted = mute;
    // The choice is stored before onMute runs, so a handler that reads muted sees the new value.
    if (onMute) onMute(mute);
  }
  void SetMinimized(bool value) override { minimized = value; }
  int TraySetting() const override { return tray; }
  void EndTerminalAtOnce() override { ++endings; }
  int FullScreenSetting() const override { return fullScreen; }
  // playback must be set before a page calls in; SetUp sets it once the Playback exists.
  void PageStoppedAudio() override { playback->StopAudio(); }
  void PageReportedFileState(int screen, int index, int state) override {
    playback->ReportFileState(screen, index, state);
  }
  void RestartJob() override { ++restarts; }
  ui::Window* TopBarWindow() override { return topBar; }
  ui::Window* RegisterWindow() override { return nullptr; }

  terminal::Playback* playback = nullptr;  // what the application passes the pages' calls to
  bool muted = false;
  std::function<void(bool)> onMute;  // what the application does with the choice
  bool minimized = false;
  int tray = 0;
  int fullScreen = 0;
  ui::Window* topBar = nullptr;
  int endings = 0;
  std::vector<payloads::StatusReport> reports;
  std::atomic<int> restarts{0};
};

class ContentFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    auto engine = std::make_unique<FakeEngine>();
    m_engine = engine.get();
    browser::SetEngine(std::move(engine));
    // The skin folder is set before Create so the frame's layout files are found there.
    ui::SetResourceFolder(std::string(VIREO_BIN_DIR) + "/skin/");
    m_frame = std::make_unique<form::Dui_ContentFrame>(m_host);
    ASSERT_TRUE(m_frame->Create(nullptr, "content"));
    // The rules' part of the display, run here on the test's thread.
    m_playback = std::make_unique<terminal::Playback>(
        *m_frame, terminal::Playback::Sources{[] { return std::string("http://192.0.2.9:8088/"); },
                                              [this] { return m_host.muted; },
                                              [this](const payloads::StatusReport& report) {
                                                m_host.reports.push_back(report);
                                              },
                                              [this] { ++m_host.restarts; }});
    // From here the host passes the pages' calls on to this Playback.
    m_host.playback = m_playback.get();
  }
  void TearDown() override {
    m_playback.reset();
    m_frame.reset();
  }

  // Every address a pane was asked to load after its first blank page, in order.
  std::vector<std::string> Loads(const char* pane) {
    // Settle first so every posted load and script has reached the views.
    Settle();
    const auto views = m_engine->Views();
    // The engine's views are in creation order, and this list names the panes in that same order.
    const char* const order[] = {"cef_freetime_area", "cef_audio_area", "cef_movie_area", "cef_webres_area",
                                 "cef_webres_area21", "cef_webres_area22"};
    for (size_t i = 0; i < 6; ++i) {
      if (std::string(order[i]) != pane) continue;
      const auto& calls = views[i]->Calls();
      // Skips each view's first call, its initial blank page; every view is assumed to have one.
      return std::vector<std::string>(calls.begin() + 1, calls.end());
    }
    return {};
  }

  void Settle() {
    // Waits for these three panes' browsers, since their queued calls cannot reach the views
    // before then.
    ui::RunMainThreadUntil([&] {
      for (const char* name : {"cef_freetime_area", "cef_webres_area", "cef_webres_area22"})
        if (!m_frame->Find<browser::CCefBrowserUI>(name)->HasBrowser()) return false;
      return true;
    });
    bool drained = false;
    ui::PostToMainThread([&] { drained = true; });
    ui::RunMainThreadUntil([&] { return drained; });
  }

  // The page shown once what was told has been drawn.
  int Page() {
    Settle();
    return m_frame->SelectedPage();
  }
  ui::Control* Drawn(const char* control) {
    Settle();
    return m_frame->FindControl(control);
  }

  static payloads::PlayLists Lists(std::vector<payloads::PlayItem> screen1, std::vector<payloads::PlayItem> screen2 = {},
                               std::vector<std::string> musics = {}) {
    payloads::PlayLists lists;
    lists.screen1 = std::move(screen1);
    lists.screen2 = std::move(screen2);
    lists.musics = std::move(musics);
    // These speeds come out as "switch=5" and "text=3" in the content page's address.
    lists.ImageSpeed = 5;
    lists.TextSpeed = 3;
    return lists;
  }
  static payloads::AudioBroadcast Broadcast(int level) {
    payloads::AudioBroadcast broadcast;
    broadcast.Name = "升旗";
    broadcast.PLevel = level;
    broadcast.WebPath = "Upload/anthem.mp3";
    broadcast.FileName = "国歌.mp3";
    broadcast.SessionId = "s1";
    return broadcast;
  }
  static payloads::JobDetail Job(int templateCount, int templateId = 0, int level = 3) {
    payloads::JobDetail job;
    // Reports carry this id as job.Id.
    job.Id = 17;
    job.Name = "晨会";
    job.TemplateCount = templateCount;
    job.TemplateId = templateId;
    job.Level = level;
    return job;
  }

  FakeEngine* m_engine = nullptr;
  RecordingHost m_host;
  std::unique_ptr<form::Dui_ContentFrame> m_frame;
  std::unique_ptr<terminal::Playback> m_playback;
};

TEST_F(ContentFrameTest, ShowsAOneScreenJobOnPageFive) {
  const auto lists = Lists({{"a.jpg", "abc", "1", "jpg", 1}, {"b.mp4", "ab", "2", "mp4", 2}});
  m_playback->ShowJob(lists, Job(1));
  EXPECT_EQ(Page(), form::kPageContent);
  // A job of level 3, Job's default, plays at priority 6.
  EXPECT_EQ(m_playback->Now().priority, 6);
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kJob);
  const std::string site = "http://192.0.2.9:8088/";
  // File names are joined with "|", and the display names are encoded and joined the same way;
  // vol=1 comes from the host being unmuted.
  EXPECT_EQ(Loads("cef_webres_area"),
            std::vector<std::string>{"load " + site + "WebResource/content.html?base=" + site +
                                     "&bgsound=&files=a.jpg|b.mp4&names=YWJj|YWI=&switch=5&text=3&vol=1"});
  m_host.muted = true;
  // The mute source is read at each ShowJob, so the same job now goes with vol=0.
  m_playback->ShowJob(lists, Job(1));
  EXPECT_NE(Loads("cef_webres_area").back().find("&vol=0"), std::string::npos);
}

TEST_F(ContentFrameTest, ASingleWebPageIsLoadedItself) {
  m_playback->ShowJob(Lists({{"http://192.0.2.9/notice", "通知", "1", "", 6}}), Job(1));
  // One web item is loaded as its own address, with no content page around it.
  EXPECT_EQ(Loads("cef_webres_area"), std::vector<std::string>{"load http://192.0.2.9/notice"});
  m_playback->ShowJob(Lists({{"http://192.0.2.9/a", "a", "1", "", 6}, {"http://192.0.2.9/b", "b", "2", "", 6}}), Job(1));
  // Two web items go into the content page like any other files.
  EXPECT_NE(Loads("cef_webres_area").back().find("WebResource/content.html"), std::string::npos);
}

// A page address from the server that is not on the web could read the PC's files
// or run script: its pane stays blank, and the job runs on.
TEST_F(ContentFrameTest, OnlyWebAddressesFromTheServerAreLoaded) {
  for (const std::string address : {"file:///etc/passwd", "data:text/html,<b>x</b>", "javascript:alert(1)",
                                     "FILE:///home/pupil/notes.txt", "view-source:http://192.0.2.9/"}) {
    LogCapture log;
    m_playback->ShowJob(Lists({{address, "page", "1", "", 6}}), Job(1));
    EXPECT_EQ(Loads("cef_webres_area").back(), "load about:blank") << address;
    EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "[cef_webres_area] 拒绝加载非http(s)地址:" + address), 1) << address;
    // The refused address blanks its pane and is logged, but the job still counts as playing.
    EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kJob) << address;
  }
  LogCapture log;
  m_playback->ShowJob(Lists({{"HTTPS://192.0.2.9/notice", "通知", "1", "", 6}}), Job(1));
  // The scheme check ignores case: an uppercase "HTTPS" loads.
  EXPECT_EQ(Loads("cef_webres_area").back(), "load HTTPS://192.0.2.9/notice");
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "拒绝加载"), 0);
}

TEST_F(ContentFrameTest, TwoScreenJobsSplitTheCellByTemplate) {
  // The cell is 1600 wide; the templates split it 1066 and 533, about two thirds and one third.
  ASSERT_EQ(m_frame->FindControl("ver_webres_cell2")->GetPos().Width(), 1600);
  const auto lists = Lists({{"a.jpg", "a", "1", "jpg", 1}}, {{"b.jpg", "b", "2", "jpg", 1}}, {"m.mp3"});
  const struct {
    int templateId, left, right;
  } cases[] = {{2, 1066, 533}, {4, 533, 1066}, {3, 533, 1066}};  // 3 keeps what was there
  // The cases run in order, so template 3 is checked right after template 4's split.
  for (const auto& c : cases) {
    m_playback->ShowJob(lists, Job(2, c.templateId));
    EXPECT_EQ(Page(), form::kPageTwoScreens);
    EXPECT_EQ(Drawn("cef_webres_area21")->FixedWidth(), c.left) << c.templateId;
    EXPECT_EQ(Drawn("cef_webres_area22")->FixedWidth(), c.right) << c.templateId;
  }
  // The background music goes with the left pane only; the right pane's address leaves it empty.
  EXPECT_NE(Loads("cef_webres_area21").back().find("&bgsound=m.mp3&"), std::string::npos);
  EXPECT_NE(Loads("cef_webres_area22").back().find("&bgsound=&files=b.jpg&"), std::string::npos);
}

// Each pane of a two-screen job reports the files of its own screen.
TEST_F(ContentFrameTest, EachPaneReportsItsOwnScreensFiles) {
  // The first list is screen 1, shown in area21; the second is screen 2, in area22.
  m_playback->ShowJob(Lists({{"a.jpg", "左图", "f1", "jpg", 1}}, {{"b.mp4", "右片", "f2", "mp4", 1}, {"c.jpg", "右图", "f3", "jpg", 1}}),
                   Job(2, 2));
  const struct {
    const char* pane;
    int index;
    const char* fileId;  // nullptr: nothing reported
  } cases[] = {{"cef_webres_area21", 0, "f1"}, {"cef_webres_area22", 0, "f2"}, {"cef_webres_area22", 1, "f3"},
               {"cef_webres_area21", 1, nullptr}, {"cef_webres_area22", 2, nullptr}};
  // Indexes past a screen's list report nothing: index 1 on screen 1's one file, index 2 on screen
  // 2's two.
  for (const auto& c : cases) {
    m_host.reports.clear();
    m_frame->ReportFileState(c.pane, c.index, 1);
    if (!c.fileId) {
      EXPECT_TRUE(m_host.reports.empty()) << c.pane << " " << c.index;
      continue;
    }
    ASSERT_EQ(m_host.reports.size(), 1u) << c.pane << " " << c.index;
    EXPECT_EQ(m_host.reports[0].FileID, c.fileId);
  }
}

TEST_F(ContentFrameTest, ReportsStartsStopsAndFileStates) {
  m_playback->ShowJob(Lists({{"a.jpg", "首页", "f1", "jpg", 1}}), Job(1));
  m_frame->ReportFileState("cef_webres_area", -1, 2);
  // Index -1 and index 1, both outside the one-item list, report nothing.
  m_frame->ReportFileState("cef_webres_area", 1, 2);
  EXPECT_TRUE(m_host.reports.empty());
  m_frame->ReportFileState("cef_webres_area", 0, 2);
  ASSERT_EQ(m_host.reports.size(), 1u);
  EXPECT_EQ(m_host.reports[0].Kind, payloads::kReportFile);
  EXPECT_EQ(m_host.reports[0].FileID, "f1");
  EXPECT_EQ(m_host.reports[0].FileName, "首页");
  EXPECT_EQ(m_host.reports[0].job.Id, 17);

  // The same state of the same file again is not sent; another state, or the next job, is.
  for (int i = 0; i < 100; ++i) m_frame->ReportFileState("cef_webres_area", 0, 2);
  EXPECT_EQ(m_host.reports.size(), 1u);
  m_frame->ReportFileState("cef_webres_area", 0, 3);
  m_frame->ReportFileState("cef_webres_area", 0, 2);
  // The 100 repeats add nothing; state 3, then state 2 again, each differ from the last one sent,
  // making three.
  EXPECT_EQ(m_host.reports.size(), 3u);
  m_playback->ShowJob(Lists({{"a.jpg", "首页", "f1", "jpg", 1}}), Job(1));
  m_frame->ReportFileState("cef_webres_area", 0, 2);
  // A new job forgets what was sent, so the same file and state is reported again.
  EXPECT_EQ(m_host.reports.size(), 4u);

  m_playback->StopJob();
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kNothing);
  EXPECT_EQ(m_host.reports.back().Kind, payloads::kReportJob);
  EXPECT_EQ(m_host.reports.back().State, payloads::kStopped);
  EXPECT_EQ(Page(), form::kPageContent);  // a stop leaves the page
}

// A broadcast that ends by itself gives the display back; one the server stops does
// not here: the server's stop is followed by the scheduler's step instead.
TEST_F(ContentFrameTest, ABroadcastThatEndsByItselfGivesTheDisplayBack) {
  m_playback->ShowAudio(Broadcast(5));
  m_frame->StopAudio();  // the page's call
  // The page's own stop reports the broadcast stopped but restarts nothing.
  EXPECT_EQ(m_host.restarts, 0);
  EXPECT_EQ(m_host.reports.back().Kind, payloads::kReportAudio);
  EXPECT_EQ(m_host.reports.back().State, payloads::kStopped);
  m_frame->ResumeAfterAudio();
  // ResumeAfterAudio is what gives the display back, through one restart.
  EXPECT_EQ(m_host.restarts, 1);
}

// Stops of what never started (at a login, or a page's stop with nothing playing)
// are not reported: the server would read them as job or broadcast "0" stopped.
TEST_F(ContentFrameTest, OnlyWhatStartedIsReportedStopped) {
  m_playback->StopJob();
  m_playback->StopAudio();
  EXPECT_TRUE(m_host.reports.empty());
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  m_playback->StopJob();
  // The second stop finds no job and adds no report.
  m_playback->StopJob();
  ASSERT_EQ(m_host.reports.size(), 1u) << "one stop for one job";
  EXPECT_EQ(m_host.reports[0].job.Id, 17);
  EXPECT_EQ(m_host.reports[0].State, payloads::kStopped);
}

// A job that ends while a broadcast plays over it: the broadcast keeps the display and its state.
TEST_F(ContentFrameTest, AJobsEndLeavesABroadcastItsState) {
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  m_playback->ShowAudio(Broadcast(5));
  m_playback->StopJob();
  // The broadcast keeps its own state and priority 5 after the job it played over ends.
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kAudio);
  EXPECT_EQ(m_playback->Now().priority, 5);
  EXPECT_EQ(Page(), form::kPageAudio);
  EXPECT_EQ(m_host.reports.back().Kind, payloads::kReportJob) << "the job's stop is still reported";
  // The job's pane is blanked although the page shown stays the broadcast's.
  EXPECT_EQ(Loads("cef_webres_area").back(), "load about:blank");
  m_playback->StopAudio();
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kNothing);
}

TEST_F(ContentFrameTest, AudioAfterLiveKeepsTheLiveFlag) {
  m_playback->ShowLive("http://192.0.2.9/WebResource/video_player.html?source=x");
  EXPECT_TRUE(m_playback->Now().live);
  EXPECT_EQ(Page(), form::kPageLive);
  m_playback->ShowAudio(Broadcast(5));
  // A broadcast over live video keeps the live flag set, while the video's pane is blanked.
  EXPECT_TRUE(m_playback->Now().live);
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kAudio);
  EXPECT_EQ(Page(), form::kPageAudio);
  EXPECT_EQ(Loads("cef_movie_area").back(), "load about:blank");
  EXPECT_EQ(m_host.reports.back().Kind, payloads::kReportAudio);
  EXPECT_EQ(m_host.reports.back().State, payloads::kStarted);

  m_playback->ShowDisconnected();
  EXPECT_EQ(Page(), form::kPageDisconnected);
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kNothing) << "its pane blanked, the broadcast stopped";
  m_playback->ShowClock();
  // The base ends with "/" and the path begins with one, so the address holds both.
  EXPECT_EQ(Loads("cef_freetime_area").back(), "load http://192.0.2.9:8088//editor/clock.html");
}

// The no-connection page leaves nothing playing behind it: whatever plays, its panes are blanked.
TEST_F(ContentFrameTest, TheNoConnectionPageBlanksWhatPlays) {
  const struct {
    const char* what;
    std::function<void()> play;
    std::vector<const char*> panes;
  } cases[] = {
      {"a one-screen job", [&] { m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1)); },
       {"cef_webres_area"}},
      {"a two-screen job",
       [&] { m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}, {{"b.jpg", "b", "2", "jpg", 1}}), Job(2)); },
       {"cef_webres_area21", "cef_webres_area22"}},
      {"live video", [&] { m_playback->ShowLive("rtmp://192.0.2.9/live"); }, {"cef_movie_area"}},
      {"a broadcast", [&] { m_playback->ShowAudio(Broadcast(5)); }, {"cef_audio_area"}},
  };
  // The cases run in turn on the same frame, each starting from the previous case's disconnected
  // page.
  for (const auto& c : cases) {
    c.play();
    m_playback->ShowDisconnected();
    EXPECT_EQ(Page(), form::kPageDisconnected) << c.what;
    for (const char* pane : c.panes) {
      const auto loads = Loads(pane);
      ASSERT_FALSE(loads.empty()) << c.what;
      EXPECT_EQ(loads.back(), "load about:blank") << c.what << " " << pane;
    }
  }
  // No case touches the clock's pane, so it holds only its first blank page.
  EXPECT_TRUE(Loads("cef_freetime_area").empty()) << "the clock's pane is left alone";
}

TEST_F(ContentFrameTest, TheInsetLeavesRoomForTheBar) {
  m_frame->SetContentInset(1);
  // Inset 1 removes the bottom margin; inset 0 leaves 72 at the bottom, room for the bar.
  EXPECT_EQ(Drawn("contentframe_1080_tlayout_12")->Attribute("inset"), "0,0,0,0");
  m_frame->SetContentInset(0);
  EXPECT_EQ(Drawn("contentframe_1080_tlayout_12")->Attribute("inset"), "0,0,0,72");
}

// The frame places the bar along its bottom edge and shows it with itself; at the
// full-screen setting it leaves the bar alone, and over live video it places the
// bar without showing it. Hidden, it hides the bar in every case.
TEST_F(ContentFrameTest, TheFramePlacesAndShowsTheBarUnlessFullScreenOrLive) {
  const struct {
    const char* what;
    int fullScreen;
    bool live;
    bool placed;
    bool shown;
  } cases[] = {
      {"with the bar", 0, false, true, true},
      {"at the full-screen setting", 1, false, false, false},
      {"over live video", 0, true, true, false},
  };
  for (const auto& c : cases) {
    // A new bar per case, created at a known rectangle so a bar left unplaced can be told from a
    // placed one.
    ui::Window bar("bar", "Dui_TopBar_1080.xml");
    ASSERT_TRUE(bar.Create(nullptr, "bar", ui::Stacking::kNormal, {10, 10, 210, 82}));
    // The host hands out this stack window; it goes back to nullptr before the loop ends and the
    // bar is destroyed.
    m_host.topBar = &bar;
    m_host.fullScreen = c.fullScreen;
    // Live video starts before the frame's move and show, and StopLive ends it before the next
    // case.
    if (c.live) m_playback->ShowLive("rtmp://192.0.2.9/live");
    Settle();
    m_frame->MoveWindow({100, 50, 1700, 950});
    m_frame->ShowWindow(true);
    // A placed bar fills the frame's bottom strip, kTopBarHeight high; an unplaced one stays where
    // it was made.
    EXPECT_EQ(bar.GetWindowRect(), c.placed ? (ui::Rect{100, 950 - form::kTopBarHeight, 1700, 950})
                                            : (ui::Rect{10, 10, 210, 82}))
        << c.what;
    EXPECT_EQ(bar.IsShown(), c.shown) << c.what;
    m_frame->ShowWindow(false);
    EXPECT_FALSE(bar.IsShown()) << c.what;
    if (c.live) m_playback->StopLive();
    m_host.topBar = nullptr;
  }
}

TEST_F(ContentFrameTest, PauseAndResumeHoldWhatPlays) {
  // Pause returns false when nothing plays, and again when it is already paused.
  EXPECT_FALSE(m_playback->Pause());  // nothing plays
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  EXPECT_TRUE(m_playback->Pause());
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kJobPaused);
  EXPECT_FALSE(m_playback->Pause());
  // Live video over the paused job; Resume ends it and brings back the job's page.
  m_playback->ShowLive("live");
  EXPECT_TRUE(m_playback->Resume());
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kJob);
  EXPECT_EQ(Page(), form::kPageContent);
  const auto calls = Loads("cef_webres_area");
  // The content page got exactly one pause script and ends on the resume script.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "script pauseBoardcast();"), 1);
  EXPECT_EQ(calls.back(), "script resumeBoardcast();");

  m_playback->ShowAudio(Broadcast(5));
  EXPECT_TRUE(m_playback->Pause());
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kAudioPaused);
  EXPECT_TRUE(m_playback->Resume());
  // A paused broadcast resumes with a script of its own, with no trailing semicolon.
  EXPECT_EQ(Loads("cef_audio_area").back(), "script resume()");
  EXPECT_EQ(Page(), form::kPageAudio);
}

// Live video over a two-screen job holds both of its panes and gives their page back.
TEST_F(ContentFrameTest, PauseAndResumeHoldBothPanesOfATwoScreenJob) {
  m_playback->ShowJob(Lists({{"a.mp4", "a", "1", "mp4", 2}}, {{"b.jpg", "b", "2", "jpg", 1}}), Job(2));
  EXPECT_TRUE(m_playback->Pause());
  m_playback->ShowLive("live");
  m_playback->StopLive();
  // Resuming after the live video stopped brings back the two-screen page, not the one-screen
  // page.
  EXPECT_TRUE(m_playback->Resume());
  EXPECT_EQ(Page(), form::kPageTwoScreens);
  for (const char* pane : {"cef_webres_area21", "cef_webres_area22"}) {
    const auto calls = Loads(pane);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "script pauseBoardcast();"), 1) << pane;
    EXPECT_EQ(calls.back(), "script resumeBoardcast();") << pane;
  }

  // The alarm ends both panes' sound too.
  m_playback->StartAlarm(std::string(VIREO_BIN_DIR) + "/Resource/alarm.mp3", std::chrono::seconds(0));
  EXPECT_EQ(Loads("cef_webres_area21").back(), "load about:blank");
  EXPECT_EQ(Loads("cef_webres_area22").back(), "load about:blank");
  ASSERT_TRUE(PumpUntil([&] { return m_host.restarts == 1; }));
}

TEST_F(ContentFrameTest, MutingReachesOnlyThePagesThatPlay) {
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  m_playback->ShowLive("live");
  m_playback->SetPagesMuted(true);
  EXPECT_EQ(Loads("cef_movie_area").back(), "script setVolume(0)");
  // Only the movie pane plays, so only it gets the volume script; the content page's last call is
  // still its load.
  EXPECT_EQ(Loads("cef_webres_area").back().rfind("load ", 0), 0u);  // the content page got nothing
  m_playback->StopLive();
  m_playback->SetPagesMuted(false);
  EXPECT_EQ(Loads("cef_webres_area").back(), "script setVolume(1)");
  // Once live ends, both panes get setVolume(1), written with and without a trailing semicolon;
  // the strings are compared exactly.
  EXPECT_EQ(Loads("cef_webres_area21").back(), "script setVolume(1);");
}

TEST_F(ContentFrameTest, TheTopButtonsSitAtTheFramesTopRightWhileItShows) {
  form::Dui_TopButtonWnd* buttons = m_frame->TopButtons();
  // The buttons' window exists once the frame is created but stays hidden until the frame shows.
  ASSERT_TRUE(buttons && buttons->IsWindow());
  EXPECT_FALSE(buttons->IsShown());
  m_frame->MoveWindow({100, 50, 1700, 950});
  EXPECT_FALSE(buttons->IsShown()) << "a hidden frame keeps its buttons hidden";
  m_frame->ShowWindow(true);
  EXPECT_TRUE(buttons->IsShown());
  // The buttons end at the frame's right edge, so their left edge is 1700 minus kTopButtonsWidth.
  EXPECT_EQ(buttons->GetWindowRect().left, 1700 - form::kTopButtonsWidth);
  EXPECT_EQ(buttons->GetWindowRect().top, 50);
  m_frame->MoveWindow({0, 0, 1920, 1080});
  EXPECT_EQ(buttons->GetWindowRect().left, 1920 - form::kTopButtonsWidth);
  m_frame->ShowWindow(false);
  EXPECT_FALSE(buttons->IsShown());
}

TEST_F(ContentFrameTest, TheOverlayCoversTheFrameWhileItShows) {
  form::Dui_TransWnd* overlay = m_frame->Overlay();
  ASSERT_TRUE(overlay && overlay->IsWindow());
  EXPECT_FALSE(overlay->IsShown());
  m_frame->MoveWindow({100, 50, 1700, 950});
  m_frame->ShowWindow(true);
  EXPECT_TRUE(overlay->IsShown());
  // The overlay takes the frame's exact rectangle and follows its moves.
  EXPECT_EQ(overlay->GetWindowRect(), (ui::Rect{100, 50, 1700, 950}));
  m_frame->MoveWindow({0, 0, 1920, 1080});
  EXPECT_EQ(overlay->GetWindowRect(), (ui::Rect{0, 0, 1920, 1080}));
  m_frame->ShowWindow(false);
  EXPECT_FALSE(overlay->IsShown());
}

TEST_F(ContentFrameTest, TheCloseButtonMinimisesATrayTerminalAndEndsAnyOther) {
  const struct {
    const char* button;
    int tray;
    bool minimized;
    int endings;
  } cases[] = {{"btn_min", 0, true, 0}, {"btn_close", 1, true, 0}, {"btn_close", 0, false, 1}};
  for (const auto& c : cases) {
    m_frame->ShowWindow(true);
    // Each case starts from a shown, restored frame and cleared host fields.
    m_frame->Restore();
    m_host.minimized = false;
    m_host.endings = 0;
    m_host.tray = c.tray;
    m_frame->TopButtons()->Find<ui::Button>(c.button)->Activate();
    EXPECT_EQ(m_frame->IsMinimized(), c.minimized) << c.button << " tray " << c.tray;
    EXPECT_EQ(m_host.minimized, c.minimized) << c.button << " tray " << c.tray;
    EXPECT_EQ(m_host.endings, c.endings) << c.button << " tray " << c.tray;
  }
}

TEST_F(ContentFrameTest, TheMuteOptionReachesThePlayingPagesAndTheNextAddresses) {
  // Wires the host's mute choice to the pages, as the application does.
  m_host.onMute = [&](bool mute) { m_playback->SetPagesMuted(mute); };
  m_playback->ShowAudio(Broadcast(5));
  m_frame->TopButtons()->Find<ui::Option>("opt_mute")->Selected(true);
  EXPECT_TRUE(m_host.muted);
  // The option's change reaches the host, then through onMute the playing broadcast's pane.
  EXPECT_EQ(Loads("cef_audio_area").back(), "script setVolume(0);");
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  // The job shown after it reads the host's flag, so its address carries vol=0.
  EXPECT_NE(Loads("cef_webres_area").back().find("&vol=0"), std::string::npos);
}

TEST_F(ContentFrameTest, ShownButtonsSendTheMuteStateToThePlayingPagesAgain) {
  m_host.onMute = [&](bool mute) { m_playback->SetPagesMuted(mute); };
  m_host.muted = true;
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  m_frame->ShowWindow(true);
  // Showing the frame sets the option from the host's flag and sends it to what plays.
  EXPECT_TRUE(m_frame->TopButtons()->Find<ui::Option>("opt_mute")->IsSelected());
  EXPECT_EQ(Loads("cef_webres_area").back(), "script setVolume(0);");
  m_playback->ShowLive("live");
  m_frame->ShowWindow(false);
  m_frame->ShowWindow(true);
  // Shown again over live video, it is the movie pane that gets the volume script.
  EXPECT_EQ(Loads("cef_movie_area").back(), "script setVolume(0)");
}

TEST_F(ContentFrameTest, ADoubleClickOnTheTrayIconBringsTheFrameBack) {
  m_frame->ShowWindow(true);
  m_frame->Minimize();
  m_host.minimized = true;
  // The double click restores the frame and tells the host it is no longer minimized.
  m_frame->Dispatch({ui::MessageId::kTrayDoubleClick});
  EXPECT_FALSE(m_frame->IsMinimized());
  EXPECT_FALSE(m_host.minimized);
}

TEST(ContentFrameTray, WithoutATrayTheFailureIsLoggedOnce) {
  LogCapture log;
  // Without the fixture, the test installs the engine and the skin folder itself.
  browser::SetEngine(std::make_unique<FakeEngine>());
  ui::SetResourceFolder(std::string(VIREO_BIN_DIR) + "/skin/");
  RecordingHost host;
  form::Dui_ContentFrame frame(host);
  ASSERT_TRUE(frame.Create(nullptr, "content"));
  frame.ShowWindow(true);
  // No tray icon can be made here; showing the frame logs the failure once.
  EXPECT_EQ(log.Count("Tray Icon Failed..."), 1);
}

TEST_F(ContentFrameTest, TheAlarmTakesOverAndGivesTheDisplayBack) {
  LogCapture log;
  const std::string sound = std::string(VIREO_BIN_DIR) + "/Resource/alarm.mp3";
  m_playback->ShowLive("live");
  m_playback->StartAlarm(sound, std::chrono::seconds(86400));
  EXPECT_TRUE(m_playback->Now().alarm);
  // The alarm takes over from live video: the live flag is cleared and the video's pane blanked.
  EXPECT_FALSE(m_playback->Now().live);
  EXPECT_EQ(Loads("cef_movie_area").back(), "load about:blank");
  ASSERT_TRUE(PumpUntil([&] { return Page() == form::kPageAlarm; }));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("开始播放警报") == 1; }));

  m_playback->StartAlarm(sound, std::chrono::seconds(86400));  // a second alarm while one plays changes nothing
  // The second call logs no second start line.
  EXPECT_EQ(log.Count("StartWarnVoice:"), 1);

  // Stopped, the sound ends; whoever stopped it brings the display back.
  m_playback->StopAlarm();
  EXPECT_FALSE(m_playback->Now().alarm);
  ASSERT_TRUE(PumpUntil([&] { return log.Count("结束警报") == 1; }));
  // StopAlarm itself restarts nothing; whoever calls it restores the display.
  EXPECT_EQ(m_host.restarts, 0);

  // Paused content is left as it is; an alarm that runs out of time gives the display back.
  m_playback->ShowJob(Lists({{"a.jpg", "a", "1", "jpg", 1}}), Job(1));
  m_playback->Pause();
  m_playback->StartAlarm(sound, std::chrono::seconds(0));
  ASSERT_TRUE(PumpUntil([&] { return m_host.restarts == 1; }));
  // A paused job stays paused through an alarm that runs out of time.
  EXPECT_EQ(m_playback->Now().playState, terminal::PlayState::kJobPaused);
  EXPECT_FALSE(m_playback->Now().alarm);
}

}  // namespace
