/*
 * Drives Playback against a RecordingDisplay that logs each display request as a short string.
 * Each test checks the NowPlaying the arbiter reads, the status reports sent, and which panes are
 * blanked, scripted or loaded. Playback is given four callbacks: the server's base address,
 * whether pages are muted, a sink that collects reports, and a counter for an alarm that ran out.
 * Told clears the display's log, runs one call and returns only that call's requests.
 */
#include "terminal/Playback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "WaitFor.h"

namespace {

using terminal::NowPlaying;
using terminal::Panes;
using testing_support::RecordingDisplay;
using Calls = std::vector<std::string>;

class PlaybackTest : public testing::Test {
 protected:
  // The lambdas read muted, reports and ranOut through this. All three are declared before
  // playback, so they are built before it.
  PlaybackTest()
      : playback(display, {[] { return std::string("http://192.0.2.9/"); }, [this] { return muted; },
                           [this](const payloads::StatusReport& report) { reports.push_back(report); },
                           [this] { ++ranOut; }}) {}

  // What a call told the display.
  template <typename Call>
  Calls Told(Call call) {
    display.Clear();
    call();
    return display.Calls();
  }

  // Every job has id 17, which file reports carry back as job.Id.
  static payloads::JobDetail Job(int level, int templateCount = 1) {
    payloads::JobDetail job;
    job.Id = 17;
    job.Level = level;
    job.TemplateCount = templateCount;
    return job;
  }
  // One image on each screen. The third field is the file id that file reports carry, and the
  // fourth is the extension.
  static payloads::PlayLists Lists() {
    payloads::PlayLists lists;
    lists.screen1 = {{"a.jpg", "a", "f1", "jpg", 1}};
    lists.screen2 = {{"b.jpg", "b", "f2", "jpg", 1}};
    return lists;
  }
  static payloads::AudioBroadcast Broadcast(int level) {
    payloads::AudioBroadcast broadcast;
    broadcast.PLevel = level;
    broadcast.WebPath = "Upload/a.mp3";
    broadcast.FileName = "a";
    return broadcast;
  }
  // Compares the four fields that these tests set.
  static bool Same(const NowPlaying& a, const NowPlaying& b) {
    return a.alarm == b.alarm && a.live == b.live && a.playState == b.playState && a.priority == b.priority;
  }

  RecordingDisplay display;
  bool muted = false;
  std::vector<payloads::StatusReport> reports;
  // Atomic, because the test polls it with WaitFor while the alarm runs out on its own.
  std::atomic<int> ranOut{0};
  terminal::Playback playback;
};

// Each start and stop: what the arbiter then reads, and which panes the display blanks.
TEST_F(PlaybackTest, EachStartAndStopSetsTheStateAndBlanksItsPanes) {
  // Worked: a level-3 job gives priority 6, and a two-screen level-2 job gives 4. A job's stop
  // blanks both content panes, even under a broadcast. Live video sets only the live flag, and its
  // stop leaves the broadcast's state. The clock page keeps the job state at priority 0. The
  // disconnected page resets everything. A step whose told list is empty leaves the display
  // unchecked.
  const struct {
    const char* step;
    std::function<void(terminal::Playback&)> call;
    NowPlaying after;
    Calls told;
  } steps[] = {
      {"a level-3 job", [](auto& p) { p.ShowJob(Lists(), Job(3)); }, {false, false, terminal::PlayState::kJob, 6}, {}},
      {"its stop", [](auto& p) { p.StopJob(); }, {false, false, terminal::PlayState::kNothing, 0}, {"blank content two"}},
      {"live video", [](auto& p) { p.ShowLive("rtmp://l"); }, {false, true, terminal::PlayState::kNothing, 0}, {}},
      {"a broadcast over it", [](auto& p) { p.ShowAudio(Broadcast(5)); }, {false, true, terminal::PlayState::kAudio, 5}, {}},
      {"a job's end under the broadcast", [](auto& p) { p.StopJob(); }, {false, true, terminal::PlayState::kAudio, 5},
       {"blank content two"}},
      {"the live video's stop", [](auto& p) { p.StopLive(); }, {false, false, terminal::PlayState::kAudio, 5}, {"blank live"}},
      {"the broadcast's stop", [](auto& p) { p.StopAudio(); }, {false, false, terminal::PlayState::kNothing, 0},
       {"blank audio"}},
      {"a two-screen job", [](auto& p) { p.ShowJob(Lists(), Job(2, 2)); }, {false, false, terminal::PlayState::kJob, 4}, {}},
      {"the clock", [](auto& p) { p.ShowClock(); }, {false, false, terminal::PlayState::kJob, 0},
       {"clock http://192.0.2.9//editor/clock.html"}},
      {"a broadcast", [](auto& p) { p.ShowAudio(Broadcast(1)); }, {false, false, terminal::PlayState::kAudio, 1}, {}},
      {"the link lost", [](auto& p) { p.ShowDisconnected(); }, {false, false, terminal::PlayState::kNothing, 0},
       {"disconnected"}},
  };
  for (const auto& step : steps) {
    const Calls told = Told([&] { step.call(playback); });
    EXPECT_TRUE(Same(playback.Now(), step.after)) << step.step;
    if (!step.told.empty()) EXPECT_EQ(told, step.told) << step.step;
  }
}

TEST_F(PlaybackTest, StartsAndStopsAreReportedOnlyForWhatStarted) {
  // Stopping what never started reports nothing.
  playback.StopJob();
  playback.StopAudio();
  playback.StopLive();  // as every live update does before it shows the new state
  EXPECT_TRUE(reports.empty());
  // A job's start is not reported and a second StopJob reports nothing, so the job appears in the
  // reports only once, as stopped.
  playback.ShowJob(Lists(), Job(1));
  playback.StopJob();
  playback.StopJob();
  playback.ShowLive("rtmp://l");
  playback.StopLive();
  playback.ShowAudio(Broadcast(3));
  playback.StopAudio();
  std::vector<std::pair<int, int>> kindAndState;
  for (const auto& report : reports) kindAndState.emplace_back(report.Kind, report.State);
  EXPECT_EQ(kindAndState, (std::vector<std::pair<int, int>>{{payloads::kReportJob, payloads::kStopped},
                                                           {payloads::kReportLive, payloads::kStarted},
                                                           {payloads::kReportLive, payloads::kStopped},
                                                           {payloads::kReportAudio, payloads::kStarted},
                                                           {payloads::kReportAudio, payloads::kStopped}}));
}

// The no-connection page blanks every pane: what played has stopped, each said
// once, and nothing is left to stop again or to weigh a job against.
TEST_F(PlaybackTest, TheLinkLostStopsWhatPlayedOnce) {
  // A paused job, live video and a broadcast all stand before the link is lost.
  playback.ShowJob(Lists(), Job(3));
  playback.Pause();
  playback.ShowLive("rtmp://l");
  playback.ShowAudio(Broadcast(5));
  reports.clear();
  EXPECT_EQ(Told([&] { playback.ShowDisconnected(); }), Calls{"disconnected"});
  std::vector<int> stopped;
  for (const auto& report : reports) {
    EXPECT_EQ(report.State, payloads::kStopped);
    stopped.push_back(report.Kind);
  }
  // Stops are reported live first, then the job, then audio.
  EXPECT_EQ(stopped, (std::vector<int>{payloads::kReportLive, payloads::kReportJob, payloads::kReportAudio}));
  EXPECT_TRUE(Same(playback.Now(), NowPlaying{}));
  reports.clear();
  // Everything is already stopped, so a second round of stops and a second disconnected page
  // report nothing.
  playback.StopJob();
  playback.StopLive();
  playback.StopAudio();
  playback.ShowDisconnected();
  EXPECT_TRUE(reports.empty());
}

// The texts each page understands, to the panes that play: a two-screen job's both.
TEST_F(PlaybackTest, PauseAndResumeSendEachPaneItsTexts) {
  // With nothing playing, pause and resume both return false.
  EXPECT_FALSE(playback.Pause());
  EXPECT_FALSE(playback.Resume());
  playback.ShowJob(Lists(), Job(1));
  EXPECT_EQ(Told([&] { EXPECT_TRUE(playback.Pause()); }), Calls{"script content pauseBoardcast();"});
  EXPECT_EQ(playback.Now().playState, terminal::PlayState::kJobPaused);
  // A second pause returns false and changes nothing.
  EXPECT_FALSE(playback.Pause());
  // Resume selects the pane before it scripts it.
  EXPECT_EQ(Told([&] { EXPECT_TRUE(playback.Resume()); }),
            (Calls{"select content", "script content resumeBoardcast();"}));
  EXPECT_EQ(playback.Now().playState, terminal::PlayState::kJob);

  playback.ShowJob(Lists(), Job(1, 2));
  EXPECT_EQ(Told([&] { playback.Pause(); }), Calls{"script two pauseBoardcast();"});
  EXPECT_EQ(Told([&] { playback.Resume(); }), (Calls{"select two", "script two resumeBoardcast();"}));

  playback.ShowAudio(Broadcast(3));
  // The audio page takes pause(); and resume(), not the content pages' texts.
  EXPECT_EQ(Told([&] { playback.Pause(); }), Calls{"script audio pause();"});
  EXPECT_EQ(playback.Now().playState, terminal::PlayState::kAudioPaused);
  EXPECT_EQ(Told([&] { playback.Resume(); }), (Calls{"select audio", "script audio resume()"}));
  EXPECT_EQ(playback.Now().playState, terminal::PlayState::kAudio);
}

TEST_F(PlaybackTest, MutingReachesOnlyWhatPlays) {
  // With nothing shown, muting tells no pane.
  EXPECT_TRUE(Told([&] { playback.SetPagesMuted(true); }).empty());
  playback.ShowJob(Lists(), Job(1));
  // A one-screen job is still muted in both content panes.
  EXPECT_EQ(Told([&] { playback.SetPagesMuted(true); }),
            (Calls{"script content setVolume(0);", "script two setVolume(0);"}));
  playback.ShowLive("rtmp://l");
  // After ShowLive only the live pane is told, and unmuting sends 1.
  EXPECT_EQ(Told([&] { playback.SetPagesMuted(false); }), Calls{"script live setVolume(1)"});
  playback.StopLive();
  playback.ShowAudio(Broadcast(3));
  EXPECT_EQ(Told([&] { playback.SetPagesMuted(true); }), Calls{"script audio setVolume(0);"});
}

// The pages' addresses: a single web page is loaded itself; the mute reaches the next page.
TEST_F(PlaybackTest, EachFileKindGetsItsPage) {
  payloads::PlayLists web;
  web.screen1 = {{"http://192.0.2.9/notice", "通知", "f1", "", 6}};
  EXPECT_EQ(Told([&] { playback.ShowJob(web, Job(1)); }), Calls{"job 1 http://192.0.2.9/notice "});
  web.screen1.push_back({"http://192.0.2.9/b", "b", "f2", "", 6});
  // Two web pages go through the content page instead of being loaded themselves.
  EXPECT_NE(Told([&] { playback.ShowJob(web, Job(1)); })[0].find("WebResource/content.html"), std::string::npos);
  const Calls two = Told([&] { playback.ShowJob(Lists(), Job(1, 2)); });
  // A two-screen job puts each screen's file into the page address.
  EXPECT_NE(two[0].find("files=a.jpg"), std::string::npos);
  EXPECT_NE(two[0].find("files=b.jpg"), std::string::npos);
  // With muted true, the next live and audio pages carry vol=0 in their address.
  muted = true;
  EXPECT_NE(Told([&] { playback.ShowLive("rtmp://l"); })[0].find("vol=0"), std::string::npos);
  EXPECT_NE(Told([&] { playback.ShowAudio(Broadcast(1)); })[0].find("vol=0"), std::string::npos);
}

// The alarm blanks what plays (live first), shows its page, refuses a second
// start, and tells when it ran out; paused content is left as it is. What it
// blanked holds no priority: a job after the alarm must not be compared with it.
// What it blanked has stopped, and is reported so then, once.
TEST_F(PlaybackTest, TheAlarmTakesOverWhatPlays) {
  const std::string sound = std::string(VIREO_BIN_DIR) + "/Resource/alarm.mp3";
  const struct {
    const char* before;
    std::function<void(terminal::Playback&)> play;
    Calls told;
    terminal::PlayState stateAfter;
    int priorityAfter;
    int stopReported;  // the kind, or -1 for none
  } cases[] = {
      {"live video", [](auto& p) { p.ShowLive("rtmp://l"); }, {"blank live", "alarm"}, terminal::PlayState::kNothing, 0,
       payloads::kReportLive},
      {"a job", [](auto& p) { p.ShowJob(Lists(), Job(3)); }, {"blank content two", "alarm"}, terminal::PlayState::kNothing, 0,
       payloads::kReportJob},
      {"a broadcast", [](auto& p) { p.ShowAudio(Broadcast(5)); }, {"blank audio", "alarm"}, terminal::PlayState::kNothing, 0,
       payloads::kReportAudio},
      {"a paused job",
       [](auto& p) {
         p.ShowJob(Lists(), Job(3));
         p.Pause();
       },
       {"alarm"}, terminal::PlayState::kJobPaused, 6, -1},
  };
  for (const auto& c : cases) {
    c.play(playback);
    reports.clear();
    // Each start lasts an hour, so within the loop only StopAlarm ends it.
    EXPECT_EQ(Told([&] { EXPECT_TRUE(playback.StartAlarm(sound, std::chrono::seconds(3600))); }), c.told) << c.before;
    EXPECT_TRUE(playback.Now().alarm) << c.before;
    EXPECT_FALSE(playback.Now().live) << c.before;
    EXPECT_EQ(playback.Now().playState, c.stateAfter) << c.before;
    EXPECT_EQ(playback.Now().priority, c.priorityAfter) << c.before;
    EXPECT_FALSE(playback.StartAlarm(sound, std::chrono::seconds(3600))) << "a second alarm changes nothing";
    if (c.stopReported == -1) {
      EXPECT_TRUE(reports.empty()) << c.before;
    } else {
      ASSERT_EQ(reports.size(), 1u) << c.before;
      EXPECT_EQ(reports[0].Kind, c.stopReported) << c.before;
      EXPECT_EQ(reports[0].State, payloads::kStopped) << c.before;
    }
    // After StopAlarm, stopping everything again reports only the paused job, which the alarm left
    // standing. What the alarm blanked was already reported.
    playback.StopAlarm();
    EXPECT_FALSE(playback.Now().alarm) << c.before;
    reports.clear();
    playback.StopJob();
    playback.StopAudio();
    playback.StopLive();
    const size_t pausedJobStop = c.stopReported == -1 ? 1 : 0;
    EXPECT_EQ(reports.size(), pausedJobStop) << c.before << ": stopped once";
  }
  EXPECT_EQ(ranOut, 0) << "a stopped alarm leaves the display to whoever stopped it";
  // A zero-length alarm runs out by itself, calls the ran-out callback once and clears the alarm
  // flag.
  ASSERT_TRUE(playback.StartAlarm(sound, std::chrono::seconds(0)));
  EXPECT_TRUE(testing_support::WaitFor([&] { return ranOut == 1; }));
  EXPECT_FALSE(playback.Now().alarm);
}

// A page's file reports: its own screen's list, in range, each state once until it changes or the next job.
TEST_F(PlaybackTest, FileStatesAreReportedOncePerChange) {
  playback.ShowJob(Lists(), Job(1, 2));
  // Worked: screen 1 item 0 in state 1 reports f1, and the same again reports nothing. Screen 2
  // reports f2 from its own list, and a new state on screen 1 reports again. Index 1 and index -1
  // are out of range for one-item lists.
  const struct {
    int screen, index, state;
    const char* fileId;  // nullptr: nothing reported
  } cases[] = {{1, 0, 1, "f1"}, {1, 0, 1, nullptr}, {2, 0, 1, "f2"}, {1, 0, 2, "f1"},
               {1, 1, 1, nullptr}, {2, -1, 1, nullptr}};
  for (const auto& c : cases) {
    reports.clear();
    playback.ReportFileState(c.screen, c.index, c.state);
    if (!c.fileId) {
      EXPECT_TRUE(reports.empty()) << c.screen << " " << c.index;
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << c.screen << " " << c.index;
    EXPECT_EQ(reports[0].FileID, c.fileId);
    EXPECT_EQ(reports[0].Kind, payloads::kReportFile);
    EXPECT_EQ(reports[0].job.Id, 17);
  }
  // Showing the job again forgets the states already reported.
  playback.ShowJob(Lists(), Job(1, 2));
  reports.clear();
  playback.ReportFileState(1, 0, 2);
  EXPECT_EQ(reports.size(), 1u) << "the next job reports again";
}

}  // namespace
