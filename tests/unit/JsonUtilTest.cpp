/*
 * Checks the payload readers and writers built on a JSON parser. Each Read function fills terminal
 * state or a detail object from a server reply. Its result's FailedAt names the failed step:
 * parsing or reading fields. The tests fix which fields are replaced, kept or reset, that a second
 * read replaces lists rather than appending, and which failures log an error. The writers must
 * give compact JSON with members in a set order and minimal escaping.
 */
#include "payloads/JsonUtil.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "payloads/JsonWriter.h"

namespace {

using testing_support::LogCapture;
using tools::FailedStep;

// Login reply for the first test: a device, one job for today, a live stream in state 1 and one
// switch setting.
const char kLogin[] = R"({"DeviceRt":{"Id":7,"DeviceName":"一号楼大厅","Ip":"192.0.2.7","RoomId":15,"BuildingId":3,
  "Type":22,"Volume":35,"FloorNumber":1},"Time":"2024-03-05 08:07:09","WeekendSetting":0,"ImageSpeed":5,"TextSpeed":3,
  "TodayJob":[{"OrderNo":1,"Id":5,"BootTime":"07:50:00","StopTime":"08:00:00","State":0,"Level":2}],
  "LiveJob":{"LivePath":"rtmp://192.0.2.9/live","State":1,"Id":"L1"},
  "SwitchSetting":[{"Id":1,"SettingValue":1,"BootTime":"07:00:00"}]})";

TEST(ReadLoginReply, FillsTheStateAndReplacesItsLists) {
  payloads::TerminalState state;
  ASSERT_TRUE(payloads::ReadLoginReply(kLogin, state));
  EXPECT_EQ(state.device.DeviceName, "一号楼大厅");
  EXPECT_EQ(state.device.Volume, 35);
  EXPECT_EQ(state.live.State, 1);
  ASSERT_EQ(state.todayJobs.size(), 1u);
  // A reconnect logs in again: today's jobs are not listed twice.
  ASSERT_TRUE(payloads::ReadLoginReply(kLogin, state));
  EXPECT_EQ(state.todayJobs.size(), 1u);
  // Switch settings are replaced too, not added to.
  EXPECT_EQ(state.switchSettings.size(), 1u);

  // Without "DeviceName" the earlier name stays; a null "LiveJob" only stops the stream.
  ASSERT_TRUE(
      payloads::ReadLoginReply(R"({"DeviceRt":{"Id":7,"Volume":20},"Time":"","TodayJob":[],"LiveJob":null})", state));
  EXPECT_EQ(state.device.DeviceName, "一号楼大厅");
  EXPECT_EQ(state.device.Volume, 20);
  // Path and Id keep their earlier values; only State drops to 0.
  EXPECT_EQ(state.live.State, 0);
  EXPECT_EQ(state.live.LivePath, "rtmp://192.0.2.9/live");
  EXPECT_EQ(state.live.Id, "L1");
  // An empty TodayJob array replaces the list, leaving no jobs.
  EXPECT_TRUE(state.todayJobs.empty());
}

TEST(ReadLoginReply, BadBodiesKeepWhatTheyCan) {
  LogCapture log;
  payloads::TerminalState state;
  state.device.DeviceName = "旧名称";
  // A body that is not JSON fails at parsing, leaves the earlier name alone and logs no field-type
  // error.
  EXPECT_TRUE(payloads::ReadLoginReply("not json", state).FailedAt(FailedStep::kParse));
  EXPECT_EQ(state.device.DeviceName, "旧名称");
  EXPECT_EQ(log.Count("报文字段类型错误"), 0);
  // A string where a number is expected fails at the field step and logs that error once at ERROR
  // level.
  EXPECT_TRUE(payloads::ReadLoginReply(R"({"DeviceRt":{"Id":"7"}})", state).FailedAt(FailedStep::kFields));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "报文字段类型错误"), 1);
}

TEST(ReadTodayJobs, ANullLiveJobEmptiesTheStream) {
  // Three stale entries, which the read replaces with the single job in the body.
  std::vector<payloads::JobEntry> jobs(3);
  payloads::LiveInfo live{"rtmp://old", 1, "L0"};
  ASSERT_TRUE(payloads::ReadTodayJobs(R"({"TodayJob":[{"OrderNo":1,"Id":6,"Name":"午间新闻","BootTime":"12:00:00",
      "StopTime":"12:30:00","State":0}],"LiveJob":null})",
                                      jobs, live));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Name, "午间新闻");
  // Unlike the login reply, a null LiveJob here clears path and Id as well as State.
  EXPECT_EQ(live.LivePath, "");
  EXPECT_EQ(live.Id, "");
  EXPECT_EQ(live.State, 0);
  // "Name" is required here.
  EXPECT_TRUE(payloads::ReadTodayJobs(R"({"TodayJob":[{"Id":6,"BootTime":"","StopTime":""}]})", jobs, live)
                  .FailedAt(FailedStep::kFields));
  // The failed read leaves the list as the previous read made it.
  EXPECT_EQ(jobs.size(), 1u);
}

TEST(ReadDeviceUpdate, ChangesOnlyTheSameDevice) {
  payloads::DeviceInfo device;
  device.Id = 7;
  device.Volume = 35;
  device.RoomId = 15;
  bool same = false;
  ASSERT_TRUE(
      payloads::ReadDeviceUpdate(R"({"Id":8,"DeviceName":"别的","Position":"","BuildingName":""})", device, same));
  // A different Id only reports same=false; the device is left unchanged.
  EXPECT_FALSE(same);
  EXPECT_EQ(device.Volume, 35);
  // Same Id: fields named in the body are copied and the ones it lacks are reset, except fields an
  // update never covers.
  ASSERT_TRUE(payloads::ReadDeviceUpdate(R"({"Id":7,"DeviceName":"新名","Position":"东侧","BuildingName":"一号楼"})",
                                         device, same));
  EXPECT_TRUE(same);
  EXPECT_EQ(device.DeviceName, "新名");
  EXPECT_EQ(device.Volume, 0);   // missing reads as 0
  EXPECT_EQ(device.RoomId, 15);  // not part of an update
}

TEST(ReadJobDetail, ReadingAgainReplacesTheLists) {
  const char body[] = R"({"Id":5,"Name":"早间通知","StartDay":"","EndDay":"","Pattern":1,"Level":2,"Volume":40,"Type":1,
    "TemplateId":9,"TemplateName":"单屏","TemplateCount":1,"HasFoot":1,"CanEdit":0,
    "Musics":[{"Id":"m1","Order":1,"Name":"晨曲","StateId":1,"State":"","TrueWebPath":"Upload\\music\\a.mp3","Size":5000000000,"Time":"","FileType":3}],
    "JobTimes":{"Mode":1,"Number":1,"Times":[{"BootTime":"07:50:00","StopTime":"08:00:00"}]},
    "ScreenFiles":[{"IdentifyId":1,"Files":[]}]})";
  payloads::JobDetail detail;
  ASSERT_TRUE(payloads::ReadJobDetail(body, detail));
  // A second read into the same detail must not double Musics, Times or ScreenFiles.
  ASSERT_TRUE(payloads::ReadJobDetail(body, detail));
  EXPECT_EQ(detail.Musics.size(), 1u);
  // 5000000000 is beyond the 32-bit range, so Size must keep the whole value.
  EXPECT_EQ(detail.Musics[0].Size, 5000000000);
  EXPECT_EQ(detail.Times.size(), 1u);
  EXPECT_EQ(detail.ScreenFiles.size(), 1u);
}

TEST(WriteRegisterInfo, WritesSortedCompactJsonAndALineFeed) {
  payloads::RegisterInfo info;
  info.Ip = "192.0.2.7";
  info.BuildingId = "3";
  info.FloorNumber = 2;
  info.DeviceName = "A1";
  info.Position = "hall";
  info.RoomId = "15";
  info.Type = 22;
  // Members come sorted by name, with AssetNumber written empty though never set. Ids given as
  // strings stay strings, numbers stay numbers, and a line feed ends the text.
  EXPECT_EQ(payloads::WriteRegisterInfo(info),
            "{\"AssetNumber\":\"\",\"BuildingId\":\"3\",\"DeviceName\":\"A1\",\"FloorNumber\":2,\"Ip\":\"192.0.2.7\","
            "\"Position\":\"hall\",\"RoomId\":\"15\",\"Type\":22}\n");
  info.DeviceName = "一号楼";
  // Non-ASCII text is written as raw characters, not as escape sequences.
  EXPECT_NE(payloads::WriteRegisterInfo(info).find("\"DeviceName\":\"一号楼\""), std::string::npos);
}

// Members in the order written; quotes, backslashes and control characters
// escaped; other text, Chinese too, as it is.
TEST(JsonObjectWriter, WritesMembersInOrderAndEscapesOnlyWhatJsonRequires) {
  const struct {
    std::string text, written;
  } cases[] = {{"", R"("")"},
               {"一号楼 A1", R"("一号楼 A1")"},
               {"say \"hi\"", R"("say \"hi\"")"},
               {"C:\\path", R"("C:\\path")"},
               {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
               {std::string("x\x01y\x1f", 4), R"("x\u0001y\u001f")"}};
  // Each case adds a negative number after the text to check member order and comma placement.
  for (const auto& c : cases)
    EXPECT_EQ(payloads::JsonObjectWriter().Add("T", c.text).Add("N", -3).Text(), "{\"T\":" + c.written + ",\"N\":-3}")
        << c.written;
  // A writer with no members still gives a pair of braces.
  EXPECT_EQ(payloads::JsonObjectWriter().Text(), "{}");
  // IdBody writes the id under the upper-case key ID.
  EXPECT_EQ(payloads::IdBody(7), "{\"ID\":7}");
}

TEST(StatusReportBody, NamesWhatPlaysForEachKind) {
  payloads::StatusReport report;
  report.State = 1;
  report.Kind = payloads::kReportJob;
  report.job.Id = 17;
  report.job.Name = "晨会\"通知\"";
  const payloads::LiveInfo live{"rtmp://192.0.2.9/live", 1, "L1"};
  payloads::AudioBroadcast broadcast;
  broadcast.ID = 4;
  broadcast.Name = "广播";
  broadcast.FileID = "f9";
  broadcast.FileName = "国歌.mp3";
  // The job kind reports Type 1, with the job's Id as a string and its name with the quotes
  // escaped. The file fields are left empty.
  EXPECT_EQ(payloads::StatusReportBody(report, 12, live, broadcast),
            R"({"ID":12,"State":1,"Type":1,"BCID":"17","BCName":"晨会\"通知\"","FileID":"","FileName":""})");
  report.Kind = payloads::kReportLive;
  report.State = 2;
  // The live kind reports Type 0 and puts the live Id and path in BCID and BCName.
  EXPECT_EQ(payloads::StatusReportBody(report, 12, live, broadcast),
            R"({"ID":12,"State":2,"Type":0,"BCID":"L1","BCName":"rtmp://192.0.2.9/live","FileID":"","FileName":""})");
  report.Kind = payloads::kReportAudio;
  // The audio kind takes all four values from the broadcast, writing its numeric ID as a string.
  EXPECT_EQ(payloads::StatusReportBody(report, 12, live, broadcast),
            R"({"ID":12,"State":2,"Type":1,"BCID":"4","BCName":"广播","FileID":"f9","FileName":"国歌.mp3"})");
  report.Kind = 9;
  // An unknown kind gives an empty body instead of JSON.
  EXPECT_EQ(payloads::StatusReportBody(report, 12, live, broadcast), "");
}

// Nesting past the parser's stack limit makes it throw rather than answer: every
// reader takes such a body as one that is not JSON and leaves its target alone.
TEST(PayloadReaders, DeeplyNestedBodiesAreNotJson) {
  // 1001 balanced levels of arrays, so depth alone is what makes parsing fail.
  const std::string nested = std::string(1001, '[') + std::string(1001, ']');
  payloads::TerminalState state;
  state.device.Id = 7;
  payloads::JobDetail detail;
  payloads::AudioBroadcast broadcast;
  payloads::LiveInfo live;
  std::vector<payloads::JobEntry> jobs(1);
  int value = 3;
  bool same = false;
  EXPECT_TRUE(payloads::ReadRegisterReply(nested, value).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadLoginReply(nested, state).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadDeviceUpdate(nested, state.device, same).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadJobListUpdate(nested, jobs).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadTodayJobs(nested, jobs, live).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadLiveUpdate(nested, live).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadJobDetail(nested, detail).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadAudioBroadcast(nested, broadcast).FailedAt(FailedStep::kParse));
  EXPECT_TRUE(payloads::ReadSetting(nested, value).FailedAt(FailedStep::kParse));
  // Every target keeps its earlier value after its failed parse.
  EXPECT_EQ(value, 3);
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_EQ(state.device.Id, 7);
}

}  // namespace
