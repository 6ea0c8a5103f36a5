/*
 * Drives JobScheduler through a recording host and a held clock, and compares each request the
 * host received as a short string, in order. The HeldClock gives both the server time the
 * scheduler reads and the time that armed waits run on, so host.Expire moves it by the armed wait
 * and then fires the wait. In the strings, "arm N" is a wait of N seconds, "query N" asks for job
 * N's detail, and "clock" asks for the clock page. host.playing is the NowPlaying that the
 * scheduler weighs its pick against.
 */
#include "terminal/JobScheduler.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include "LogCapture.h"
#include "SchedulerFakes.h"
#include "terminal/PlayState.h"

namespace {

using terminal::NowPlaying;
using testing_support::HeldClock;
using testing_support::LogCapture;
using testing_support::RecordingSchedulerHost;
using Calls = std::vector<std::string>;

// One entry of the day's list as the server sends it: the times stay strings, so malformed ones
// can be passed in unchanged.
struct Job {
  int id;
  const char* boot;
  const char* stop;
  int level;
};

// OrderNo and Id both take the job's id, and the name is built from the id as well.
Json::Value JobJson(const Job& job) {
  Json::Value value;
  value["OrderNo"] = job.id;
  value["Id"] = job.id;
  value["Name"] = "任务" + std::to_string(job.id);
  value["BootTime"] = job.boot;
  value["StopTime"] = job.stop;
  value["Level"] = job.level;
  return value;
}

// A 13/3005 body.
std::string JobList(const std::vector<Job>& jobs) {
  // All entries go into one JSON array, the body that HandleTodayJobUpdate reads.
  Json::Value list(Json::arrayValue);
  for (const auto& job : jobs) list.append(JobJson(job));
  return Json::FastWriter().write(list);
}

// The same jobs as entries already parsed, for ReplaceDay, which takes no JSON. Only id, times and
// level are set.
std::vector<payloads::JobEntry> Entries(const std::vector<Job>& jobs) {
  std::vector<payloads::JobEntry> entries;
  for (const auto& job : jobs) {
    payloads::JobEntry entry;
    entry.Id = job.id;
    entry.BootTime = job.boot;
    entry.StopTime = job.stop;
    entry.Level = job.level;
    entries.push_back(entry);
  }
  return entries;
}

// The file id is "f-" followed by the path, so a test can trace a play-list item back to the file
// it came from.
Json::Value File(const std::string& path) {
  Json::Value file;
  file["Id"] = "f-" + path;
  file["Name"] = "文件 " + path;
  file["State"] = "";
  file["TrueWebPath"] = path;
  file["Time"] = "";
  file["FileType"] = 1;
  return file;
}

// By default a detail has one screen shown full screen (hasFoot 0), with one image and no music.
struct Detail {
  int id = 1;
  int level = 1;
  int templateCount = 1;
  int hasFoot = 0;
  std::vector<std::vector<std::string>> screens = {{"Upload/a.jpg"}};
  std::vector<std::string> musics;
};

Detail MakeDetail(int id, int level, int templateCount = 1, int hasFoot = 0,
                  std::vector<std::vector<std::string>> screens = {{"Upload/a.jpg"}}) {
  // Fields are given in declaration order, and musics stays empty.
  return {id, level, templateCount, hasFoot, std::move(screens), {}};
}

// A 13/3056 body.
std::string DetailBody(const Detail& detail) {
  // ScreenFiles gets one entry per element of screens, whatever templateCount says, so a detail
  // can announce more screens than it sends.
  Json::Value root;
  root["Id"] = detail.id;
  root["Name"] = "任务" + std::to_string(detail.id);
  root["StartDay"] = root["EndDay"] = root["TemplateName"] = "";
  root["Level"] = detail.level;
  root["TemplateCount"] = detail.templateCount;
  root["HasFoot"] = detail.hasFoot;
  root["Musics"] = Json::arrayValue;
  for (const auto& music : detail.musics) root["Musics"].append(File(music));
  root["ScreenFiles"] = Json::arrayValue;
  for (const auto& screen : detail.screens) {
    Json::Value files(Json::arrayValue);
    for (const auto& path : screen) files.append(File(path));
    Json::Value entry;
    entry["Files"] = files;
    root["ScreenFiles"].append(entry);
  }
  return Json::FastWriter().write(root);
}

class JobSchedulerTest : public testing::Test {
 protected:
  // Loads the list straight into the scheduler, together with the live state. The default LiveInfo
  // stands for no stream.
  void Day(const std::vector<Job>& jobs, const payloads::LiveInfo& live = {}) {
    scheduler.ReplaceDay(Entries(jobs), live);
  }
  // A step at `time`; returns what it asked of the host.
  Calls StepAt(const char* time) {
    // The clock is set first, so the step reads `time` as the server time, and the calls are
    // cleared so that only this step's requests come back.
    clock.Set(time);
    host.calls.clear();
    scheduler.NotifyJobDone();
    return host.calls;
  }
  Calls DetailArrives(const Detail& detail) {
    host.calls.clear();
    // Each detail is sent with image speed 3 and text speed 4, which come back as ImageSpeed and
    // TextSpeed in the shown lists.
    scheduler.HandleSingleJobDetail(DetailBody(detail), 3, 4);
    return host.calls;
  }

  LogCapture log;
  HeldClock clock;
  RecordingSchedulerHost host;
  // Members are built in declaration order, so host and clock already exist when the scheduler
  // takes them.
  terminal::JobScheduler scheduler{host, clock.Reader(), clock.LocalReader()};
};

const NowPlaying kIdle{};
const NowPlaying kAlarm{true, false, terminal::PlayState::kNothing, 0};
const NowPlaying kBroadcast5{false, false, terminal::PlayState::kAudio, 5};
const NowPlaying kBroadcast3{false, false, terminal::PlayState::kAudio, 3};
// Priorities 2 and 6 stand for shown jobs of level 1 and level 3.
const NowPlaying kJobLevel1Shown{false, false, terminal::PlayState::kJob, 2};
const NowPlaying kJobLevel3Shown{false, false, terminal::PlayState::kJob, 6};
// Job 1 (level 1) and job 2 (level 5) overlap from 08:30 to 08:40. A step in that window shows
// whether list order or level decides the pick.
const std::vector<Job> kMorning = {{1, "08:00:00", "08:40:00", 1}, {2, "08:30:00", "09:00:00", 5}};

TEST_F(JobSchedulerTest, AStepPicksTheFirstJobNotOverInListOrderWhenItMayInterrupt) {
  struct Case {
    const char* name;
    std::vector<Job> jobs;
    const char* time;
    NowPlaying playing;
    int liveState;
    Calls calls;
    const char* logged;
    int index;  // after a first step at 08:45 picked the second job
  };
  const std::vector<Job> level2 = {{3, "08:00:00", "08:40:00", 2}};
  // Worked rows: at 08:35 both morning jobs are still running and job 1 comes first in the list,
  // so job 1 is queried even though job 2 ranks higher. A level-5 pick (priority 10) interrupts a
  // broadcast of priority 3 or 5, while a level-2 pick (priority 4) gives way to priority 5. A
  // pick of the same level as the shown job asks only for the clock. The alarm or a live stream
  // refuses the step and logs the reason.
  const Case cases[] = {
      {"list order, not level", kMorning, "08:35:00", kIdle, 0, {"query 1", "clock"}, nullptr, 0},
      {"every job over", kMorning, "09:05:00", kIdle, 0, {"clock"}, nullptr, 1},
      {"a level-2 pick under a priority-5 broadcast", level2, "08:35:00", kBroadcast5, 0, {},
       "正在播放音频，暂不处理定时任务", 0},
      {"a level-5 pick over a priority-3 broadcast", kMorning, "08:45:00", kBroadcast3, 0, {"query 2", "clock"}, nullptr, 1},
      {"a level-5 pick over a priority-5 broadcast", kMorning, "08:45:00", kBroadcast5, 0, {"query 2", "clock"}, nullptr, 1},
      {"nothing left while a broadcast plays", kMorning, "09:05:00", kBroadcast3, 0, {},
       "正在播放音频，暂不处理定时任务", 1},
      {"a level-3 pick while a level-3 job shows", {{4, "08:00:00", "09:00:00", 3}}, "08:35:00", kJobLevel3Shown, 0,
       {"clock"}, nullptr, 0},
      {"a level-2 pick while a level-1 job shows", level2, "08:35:00", kJobLevel1Shown, 0, {"query 3", "clock"}, nullptr, 0},
      {"the alarm sounds", kMorning, "08:35:00", kAlarm, 0, {},
       "正在报警中，HandleTodayJobUpdate 暂不通知处理定时任务。", 1},
      {"a live stream runs", kMorning, "08:35:00", kIdle, 1, {},
       "正在直播中，HandleTodayJobUpdate 暂不通知处理定时任务。", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    payloads::LiveInfo live;
    host.playing = kIdle;
    // Before each case, a two-job day stepped at 08:45 leaves the index at 1, because job 9 is
    // over by then. Each row's expected index therefore tells whether the case's step moved it.
    Day({{9, "08:00:00", "08:40:00", 1}, {10, "08:00:00", "09:00:00", 1}});
    StepAt("08:45:00");
    ASSERT_EQ(scheduler.CurrentJobIndex(), 1);
    // The new day carries the case's live state, and host.playing is set afterwards, so the step
    // weighs its pick against the case's own state.
    live.State = c.liveState;
    Day(c.jobs, live);
    host.playing = c.playing;
    // A fresh capture counts only this case's log lines. The step's entry line is logged once even
    // when the step is refused.
    LogCapture caseLog;
    EXPECT_EQ(StepAt(c.time), c.calls);
    EXPECT_EQ(scheduler.CurrentJobIndex(), c.index);
    if (c.logged) {
      EXPECT_EQ(caseLog.Count(c.logged), 1);
    }
    EXPECT_EQ(caseLog.Count("Enter NotifyJobDone"), 1);
  }
}

// One reading of the server's time for a whole step, however many jobs are over.
TEST_F(JobSchedulerTest, AStepReadsTheServerTimeOnce) {
  std::vector<Job> day;
  // A hundred jobs that ended at 07:00 come before job 101, which runs from 08:00 to 09:00.
  for (int id = 1; id <= 100; ++id) day.push_back({id, "06:00:00", "07:00:00", 1});
  day.push_back({101, "08:00:00", "09:00:00", 1});
  Day(day);
  clock.Set("08:30:00");
  // Reads are counted only across the step itself.
  const int before = clock.Reads();
  EXPECT_EQ(StepAt("08:30:00"), (Calls{"query 101", "clock"}));
  EXPECT_EQ(clock.Reads() - before, 1);
  EXPECT_EQ(scheduler.CurrentJobIndex(), 100);
}

TEST_F(JobSchedulerTest, ADetailArmsTheStartOnlyWhenItCanBeShown) {
  struct Case {
    const char* name;
    Detail detail;
    const char* time;
    Calls calls;
    const char* logged;
  };
  // Worked: a detail at 07:59:00 for a start at 08:00:00 arms 60 seconds, and at 08:10 the start
  // has passed, so it arms 0. "full 1" is asked for unless hasFoot is exactly 1. An empty first
  // screen arms nothing and asks for the clock instead. A detail that announces two screens but
  // sends one sets only the volume and is logged as an error.
  const Case cases[] = {
      {"with the foot bar", MakeDetail(1, 1, 1, 1), "07:59:00", {"volume", "full 0", "arm 60"}, nullptr},
      {"full screen", MakeDetail(1, 1), "07:59:00", {"volume", "full 1", "arm 60"}, nullptr},
      {"a foot mark other than 1", MakeDetail(1, 1, 1, 2), "07:59:00", {"volume", "full 1", "arm 60"}, nullptr},
      {"already begun", MakeDetail(1, 1), "08:10:00", {"volume", "full 1", "arm 0"}, nullptr},
      {"an empty first screen", MakeDetail(1, 1, 1, 0, {{}}), "07:59:00", {"volume", "clock"}, nullptr},
      {"two screens announced, one sent", MakeDetail(1, 1, 2), "07:59:00", {"volume"},
       "HandleSingleJobDetail 异常"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Day(kMorning);
    StepAt(c.time);
    LogCapture caseLog;
    // Set again after StepAt, so that the detail's own reading of the server time is the case's
    // time.
    clock.Set(c.time);
    EXPECT_EQ(DetailArrives(c.detail), c.calls);
    if (c.logged) {
      EXPECT_EQ(caseLog.CountAt(google::GLOG_ERROR, c.logged), 1);
    }
    // Cancelling the armed wait and letting it end leaves nothing pending for the next case.
    host.CancelJobTimer();
    host.RunEnded();
  }
}

// The server answers "07:59:57" from 07:59:57.000 to .999: the wait ends when
// its start second begins, not whole seconds after the reading.
TEST_F(JobSchedulerTest, AJobStartsOnTheSecondOfItsStartTime) {
  Day(kMorning);
  StepAt("07:59:57");
  // At 07:59:57.300 the wait to 08:00:00.000 is 2.7 s, not the 3 s that whole seconds would give.
  clock.Advance(std::chrono::milliseconds(300));
  EXPECT_EQ(DetailArrives(MakeDetail(1, 1)), (Calls{"volume", "full 1", "arm 2700ms"}));
  host.calls.clear();
  host.Expire(clock);  // at 08:00:00.000
  // At the start the end is armed from 08:00 to 08:40, which is 2400 seconds.
  EXPECT_EQ(host.calls, (Calls{"show job 1", "arm 2400"}));

  StepAt("08:10:00");
  // At 08:10:00.400 the start is already past, so the wait is 0 whatever the fraction of a second.
  clock.Advance(std::chrono::milliseconds(400));
  EXPECT_EQ(DetailArrives(MakeDetail(1, 1)), (Calls{"volume", "full 1", "arm 0"}));
}

TEST_F(JobSchedulerTest, ADetailWithoutAPickedJobArmsNothing) {
  Day(kMorning);
  // No step has picked a job, so the default detail (id 1) has nothing to arm and is logged as an
  // error.
  EXPECT_EQ(DetailArrives({}), Calls{});
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "HandleSingleJobDetail 异常"), 1);
}

TEST_F(JobSchedulerTest, ThePlayListsComeFromTheScreensAndMusicPathsUseSlashes) {
  Day(kMorning);
  StepAt("07:59:00");
  Detail detail;
  detail.templateCount = 2;
  // The item's extension is the text after the dot, and it is empty for a path without one, such
  // as Upload/notice.
  detail.screens = {{"Upload/a.jpg", "Upload/b.mp4"}, {"Upload/notice"}};
  detail.musics = {"Upload\\music\\bgm.mp3"};
  DetailArrives(detail);
  // The lists reach the host only when the start fires, so the wait must expire first.
  host.Expire(clock);
  const payloads::PlayLists& lists = host.shownLists;
  ASSERT_EQ(lists.screen1.size(), 2u);
  EXPECT_EQ(lists.screen1[1].path, "Upload/b.mp4");
  EXPECT_EQ(lists.screen1[1].ext, "mp4");
  EXPECT_EQ(lists.screen1[1].id, "f-Upload/b.mp4");
  ASSERT_EQ(lists.screen2.size(), 1u);
  EXPECT_EQ(lists.screen2[0].ext, "");
  EXPECT_EQ(lists.musics, std::vector<std::string>{"Upload/music/bgm.mp3"});
  EXPECT_EQ(lists.ImageSpeed, 3);
  EXPECT_EQ(lists.TextSpeed, 4);
}

// Three jobs back to back, the clock moved by the timer's waits alone.
TEST_F(JobSchedulerTest, AWholeDayRunsEachJobFromItsStartToItsEnd) {
  // Three ten-minute jobs back to back. Each start arms 600 s to its end, and each end stops the
  // job and queries the next one. The last end asks only for the clock.
  Day({{11, "08:00:00", "08:10:00", 1}, {12, "08:10:00", "08:20:00", 2}, {13, "08:20:00", "08:30:00", 1}});
  EXPECT_EQ(StepAt("07:59:00"), (Calls{"query 11", "clock"}));
  for (const int id : {11, 12, 13}) {
    SCOPED_TRACE(id);
    DetailArrives(MakeDetail(id, 1));
    ASSERT_TRUE(host.Armed());
    host.calls.clear();
    host.Expire(clock);  // the start
    EXPECT_EQ(host.calls, (Calls{"show job " + std::to_string(id), "arm 600"}));
    host.calls.clear();
    host.Expire(clock);  // the end
    const Calls next = id == 13 ? Calls{"stop job", "clock"}
                                : Calls{"stop job", "query " + std::to_string(id + 1), "clock"};
    EXPECT_EQ(host.calls, next);
  }
  // After the last end nothing is armed, and the index rests on the third job, index 2.
  EXPECT_FALSE(host.Armed());
  EXPECT_EQ(scheduler.CurrentJobIndex(), 2);
}

// The server sends the day's list again whenever it changes. The job that shows
// goes on while it is still the pick and due, its end armed from the new list;
// any other pick stops it at once (one stop report), so that the pick is weighed
// against what really shows, not against a job about to stop.
TEST_F(JobSchedulerTest, AJobListUpdateKeepsTheShownJobWhileItIsStillDue) {
  struct Case {
    const char* name;
    std::vector<Job> list;
    Calls step;
  };
  // Worked: at 08:10 job 4 shows until 08:40, so the same list arms 1800 s, and an end moved to
  // 09:00 arms 3000 s. Another first job, a start moved past now, or the job's removal stops it
  // and runs a new step.
  const Case cases[] = {
      {"the same list again", {{4, "08:00:00", "08:40:00", 3}}, Calls{"arm 1800"}},
      {"its end moved", {{4, "08:00:00", "09:00:00", 3}, {5, "09:00:00", "09:30:00", 1}}, Calls{"arm 3000"}},
      {"another job first", {{7, "08:00:00", "09:00:00", 3}, {4, "08:00:00", "08:40:00", 3}},
       Calls{"stop job", "query 7", "clock"}},
      {"its start moved ahead", {{4, "08:30:00", "08:40:00", 3}}, Calls{"stop job", "query 4", "clock"}},
      {"gone from the list", {{8, "07:00:00", "07:30:00", 1}}, Calls{"stop job", "clock"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture caseLog;
    Day({{4, "08:00:00", "08:40:00", 3}});
    StepAt("08:10:00");
    DetailArrives(MakeDetail(4, 3));
    host.Expire(clock);
    // Priority 6, that of a level-3 job, proves the job was showing before the update arrived.
    ASSERT_EQ(host.playing.priority, 6);
    host.calls.clear();
    scheduler.HandleTodayJobUpdate(JobList(c.list));
    host.RunEnded();  // the cancelled wait ends after the step: it must not stop the job again
    EXPECT_EQ(host.calls, c.step);
    EXPECT_EQ(caseLog.Count("刷新任务队列:"), 1);
    // Whatever runs on ends on the new list's time, with one stop.
    if (c.step.front().rfind("arm", 0) == 0) {
      host.calls.clear();
      host.Expire(clock);
      EXPECT_EQ(host.calls.front(), "stop job");
      EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "stop job"), 1);
    }
    // What shows is cleared, and the timer is cancelled and ended, so the next case starts from an
    // idle host.
    host.playing = {};
    host.CancelJobTimer();
    host.RunEnded();
  }
}

// The shown job's end wait, cancelled, stops it (above); a start wait has shown nothing to stop.
TEST_F(JobSchedulerTest, ACancelledStartWaitStopsNothing) {
  Day(kMorning);
  StepAt("07:59:00");
  ASSERT_EQ(DetailArrives(MakeDetail(1, 1)), (Calls{"volume", "full 1", "arm 60"}));
  host.calls.clear();
  // The update arrives while only job 1's start wait is armed, so nothing has been shown yet.
  scheduler.HandleTodayJobUpdate(JobList({{7, "09:00:00", "10:00:00", 1}}));
  host.RunEnded();
  EXPECT_FALSE(host.Called("stop job")) << "a stop would report the last job shown, maybe hours old";
  EXPECT_TRUE(host.Called("query 7")) << "the new list's step ran";
}

// An entry whose times cannot be read is left out when the list arrives; the others run.
TEST_F(JobSchedulerTest, JobsWhoseTimesCannotBeReadAreSkippedOnce) {
  // Five entries fail to parse: a time with an impossible date, an empty time, letters, hour 24,
  // and an end without seconds. Only job 6 is kept.
  Day({{1, "2026-02-30 08:00:00", "09:00:00", 1},
       {2, "", "09:00:00", 1},
       {3, "ab:cd:ef", "09:00:00", 1},
       {4, "24:00:00", "24:30:00", 1},
       {5, "08:00:00", "8:40", 1},
       {6, "08:00:00", "08:40:00", 1}});
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "任务时间无法识别，已跳过"), 5);
  EXPECT_EQ(log.Count("任务时间无法识别，已跳过:Id=4 BootTime=24:00:00 StopTime=24:30:00"), 1);
  // Stepping does not log the skipped entries again: the error count stays at 5 until the new list
  // brings job 7.
  EXPECT_EQ(StepAt("07:59:00"), (Calls{"query 6", "clock"}));
  EXPECT_EQ(scheduler.TodayJobs().size(), 1u);
  // Job 7's hour 25 adds the sixth error when the list arrives, and the step that follows still
  // queries job 8 without any step error.
  scheduler.HandleTodayJobUpdate(JobList({{7, "25:00:00", "26:00:00", 1}, {8, "08:00:00", "08:40:00", 1}}));
  EXPECT_TRUE(host.Called("query 8"));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "NotifyJobDone 异常"), 0);
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "任务时间无法识别，已跳过"), 6) << "each said once";
}

TEST_F(JobSchedulerTest, AStepThatCannotReadTheServerTimeEndsAndIsTriedAgain) {
  Day(kMorning);
  clock.Break();
  // With the server time unreadable, the step arms a 10 s retry instead of querying. Once the
  // clock reads again, the retry's expiry runs the step.
  EXPECT_EQ(StepAt("08:35:00"), Calls{"arm 10"});
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "NotifyJobDone 异常"), 1);
  clock.Break(false);
  host.calls.clear();
  host.Expire(clock);
  EXPECT_EQ(host.calls, (Calls{"query 1", "clock"}));
}

// A job's detail or its start met by a failed reading of the server's time: the
// reading is tried again, and the job still starts, and ends, on its times.
TEST_F(JobSchedulerTest, AJobsTimesAreReadAgainAfterAFailedReading) {
  Day(kMorning);
  StepAt("07:59:00");
  clock.Break();
  // A failed reading when the detail arrives still sets the volume and layout, but arms a 10 s
  // retry. The retry at 07:59:10 arms the 50 s that are left to 08:00.
  EXPECT_EQ(DetailArrives(MakeDetail(1, 1)), (Calls{"volume", "full 1", "arm 10"}));
  clock.Break(false);
  host.calls.clear();
  host.Expire(clock);
  EXPECT_EQ(host.calls, Calls{"arm 50"}) << "the start armed from 07:59:10";
  clock.Break();
  host.calls.clear();
  host.Expire(clock);
  // A failed reading at the start still shows the job, and only the end is retried in 10 s. At
  // 08:00:10 the end at 08:40 is 2390 s away.
  EXPECT_EQ(host.calls, (Calls{"show job 1", "arm 10"})) << "the end is tried again";
  clock.Break(false);
  host.calls.clear();
  host.Expire(clock);
  EXPECT_EQ(host.calls, Calls{"arm 2390"});
  host.calls.clear();
  host.Expire(clock);
  EXPECT_EQ(host.calls, (Calls{"stop job", "query 2", "clock"}));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "任务开始时间无法计算，稍后重试"), 1);
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "任务结束时间无法计算，稍后重试"), 1);
}

// An operator corrects the server's clock 10 minutes forward while a job waits
// for its start, then back while it shows: the job starts and ends on the
// server's new time, with one stop, and a job the correction put behind the
// server's time is skipped, not shown for nothing.
TEST_F(JobSchedulerTest, AServerClockCorrectionReArmsThePendingStartOrEnd) {
  using std::chrono::minutes;
  Day(kMorning);
  StepAt("07:55:00");
  // The detail at 07:55 arms the 300 s to 08:00.
  ASSERT_EQ(DetailArrives(MakeDetail(1, 1)), (Calls{"volume", "full 1", "arm 300"}));
  clock.CorrectServer(minutes(10));
  host.calls.clear();
  scheduler.HandleServerClockCorrected();
  host.RunEnded();
  EXPECT_EQ(host.calls, Calls{"arm 0"}) << "08:05 by the server: the job is due";
  host.calls.clear();
  host.Expire(clock);
  // The job shows at 08:05 by the server, and its end at 08:40 is 2100 s away.
  EXPECT_EQ(host.calls, (Calls{"show job 1", "arm 2100"}));

  clock.CorrectServer(-minutes(10));
  host.calls.clear();
  scheduler.HandleServerClockCorrected();
  host.RunEnded();
  // Ten minutes back puts the server at 07:55, so 08:40 is 2700 s away.
  EXPECT_EQ(host.calls, Calls{"arm 2700"}) << "the shown job goes on to 08:40 by the server";
  host.calls.clear();
  host.Expire(clock);
  EXPECT_EQ(host.calls, (Calls{"stop job", "query 2", "clock"}));

  clock.CorrectServer(minutes(30));  // 09:10 by the server before job 2's detail comes
  // Job 1 ended at 08:40, and 30 minutes forward puts the server at 09:10, after job 2's end at
  // 09:00. The detail's step then finds every job over.
  EXPECT_EQ(DetailArrives(MakeDetail(2, 5)), (Calls{"volume", "full 1", "clock"})) << "a step, every job over";
  EXPECT_FALSE(host.Called("show job 2"));
  EXPECT_EQ(log.Count("服务器时间已校正，重新等待任务开始"), 1);
  EXPECT_EQ(log.Count("服务器时间已校正，重新等待任务结束"), 1);

  host.calls.clear();
  scheduler.HandleServerClockCorrected();
  EXPECT_EQ(host.calls, Calls{}) << "nothing armed, nothing to move";
}

// A shown job whose end could not be armed yet still stops when a new step takes over.
TEST_F(JobSchedulerTest, AShownJobWaitingToReadItsEndStopsWhenANewStepComes) {
  Day(kMorning);
  StepAt("07:59:00");
  DetailArrives(MakeDetail(1, 1));
  // The start fires with the reading broken, so the job shows without an armed end.
  clock.Break();
  host.Expire(clock);
  ASSERT_TRUE(host.Called("show job 1"));
  clock.Break(false);
  host.calls.clear();
  // The new list's step must stop the shown job even though no end wait was ever armed.
  scheduler.HandleTodayJobUpdate(JobList({{7, "09:00:00", "10:00:00", 1}}));
  host.RunEnded();
  EXPECT_TRUE(host.Called("stop job"));
}

TEST_F(JobSchedulerTest, TheLiveStreamSuspendsAndResumesTheContent) {
  struct Case {
    const char* name;
    const char* body;
    NowPlaying playing;
    bool paused;
    Calls calls;
  };
  // A stream's start stops any old view and shows the new path. Its end stops the view, minimizes,
  // resumes, and steps only when no content was paused. During the alarm nothing is asked of the
  // host, but the state is stored.
  const Case cases[] = {
      {"a stream starts", R"({"SMSRPath":"rtmp://l/1","State":1,"ID":"L1"})", kIdle, false,
       {"stop live", "live view rtmp://l/1"}},
      {"it ends over paused content", R"({"SMSRPath":"","State":0,"ID":"L1"})", kIdle, true,
       {"stop live", "minimize if tray", "resume"}},
      {"it ends with nothing paused", R"({"SMSRPath":"","State":0,"ID":"L1"})", kIdle, false,
       {"stop live", "minimize if tray", "resume", "query 1", "clock"}},
      {"the alarm sounds", R"({"SMSRPath":"rtmp://l/2","State":1,"ID":"L2"})", kAlarm, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Day(kMorning);
    clock.Set("08:35:00");
    host.playing = c.playing;
    host.pausedContent = c.paused;
    host.calls.clear();
    scheduler.HandleLiveJobUpdate(c.body);
    EXPECT_EQ(host.calls, c.calls);
  }
  // The state stored during the alarm is what its end brings back.
  EXPECT_EQ(scheduler.Live().LivePath, "rtmp://l/2");
  host.playing = kIdle;
  host.calls.clear();
  // With the alarm over, a restart shows the stream that was stored during it.
  scheduler.RestartJob();
  EXPECT_EQ(host.calls, Calls{"live view rtmp://l/2"});
}

TEST_F(JobSchedulerTest, ARestartShowsTheLiveStreamTheNextJobOrTheClock) {
  payloads::LiveInfo live;
  live.State = 1;
  live.LivePath = "rtmp://l/1";
  struct Case {
    std::vector<Job> jobs;
    payloads::LiveInfo live;
    Calls calls;
  } const cases[] = {
      {kMorning, live, {"live view rtmp://l/1"}},
      {kMorning, {}, {"query 1", "clock"}},
      {{}, {}, {"clock", "minimize if tray"}},
  };
  clock.Set("08:35:00");
  for (const auto& c : cases) {
    Day(c.jobs, c.live);
    host.calls.clear();
    scheduler.RestartJob();
    EXPECT_EQ(host.calls, c.calls);
  }
}

TEST_F(JobSchedulerTest, TodaysJobsShowTheStreamOrStepOnATerminalThatRunsJobs) {
  clock.Set("08:35:00");
  const std::string withLive =
      R"({"TodayJob":[{"OrderNo":1,"Id":1,"Name":"a","BootTime":"08:00:00","StopTime":"08:40:00","State":0}],
          "LiveJob":{"LivePath":"rtmp://l/1","State":1,"Id":"L1"}})";
  const std::string jobsOnly =
      R"({"TodayJob":[{"OrderNo":1,"Id":1,"Name":"a","BootTime":"08:00:00","StopTime":"08:40:00","State":0}],
          "LiveJob":null})";
  // A body with a live job shows the live page and runs no step.
  scheduler.HandleGetTodayJob(withLive, true);
  EXPECT_EQ(host.calls, Calls{"live page rtmp://l/1"});
  for (const bool runsJobs : {false, true}) {
    host.calls.clear();
    // Without a live job, the jobs are stepped only when runsJobs is true, and the stored live
    // state becomes 0.
    scheduler.HandleGetTodayJob(jobsOnly, runsJobs);
    EXPECT_EQ(host.calls, runsJobs ? (Calls{"query 1", "clock"}) : Calls{});
  }
  EXPECT_EQ(scheduler.Live().State, 0);
}

}  // namespace
