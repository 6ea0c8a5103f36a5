#include "core/GlobalApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "LogCapture.h"
#include "PumpMainThread.h"
#include "ReferenceServer.h"
#include "TestTerminal.h"
#include "WaitFor.h"
#include "browser/FakeEngine.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_RegisterWnd.h"
#include "form/Dui_TopBar.h"
#include "socket/Packet.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace {

using testing_support::LogCapture;
using testing_support::PumpUntil;
using testing_support::ReferenceServer;
using testing_support::WaitFor;


net::Packet MakePacket(uint16_t mainType, uint16_t subType, const std::string& body) {
  net::Packet packet;
  net::WrapperPacket(packet, mainType, subType, 1, body);
  return packet;
}

// A terminal with headless windows and fake panes.
class Terminal : public testing_support::TestTerminal {
 public:
  explicit Terminal(const std::string& settings) : TestTerminal(settings) {
    auto engine = std::make_unique<browser::FakeEngine>();
    m_engine = engine.get();
    browser::SetEngine(std::move(engine));
  }
  // Everything the clock pane was asked to load.
  std::vector<std::string> ClockLoads() const {
    const auto views = m_engine->Views();
    return views.empty() ? std::vector<std::string>{} : views.front()->Calls();
  }

 private:
  browser::FakeEngine* m_engine = nullptr;
};

// The bodies of one kind of message the terminal sent.
std::vector<std::string> SentBodies(const ReferenceServer& server, int subType) {
  std::vector<std::string> bodies;
  for (const auto& packet : server.Received(1))
    if (packet["sub_type"].asInt() == subType) bodies.push_back(packet["body"].asString());
  return bodies;
}

// Pushes a message and waits until the terminal has dealt with it: messages are
// handled one after another, so a message ignored after it marks its end.
void PushAndWait(const ReferenceServer& server, const LogCapture& log, int mainType, int subType,
                 const std::string& body) {
  const std::string marker = "接收服务器SubType" + std::to_string(net::kIgnoredUpdate);
  const int before = log.Count(marker);
  server.Push(1, mainType, subType, body);
  server.Push(1, net::kBusiness, net::kIgnoredUpdate, "{}");
  ASSERT_TRUE(PumpUntil([&] { return log.Count(marker) > before; }));
}

// Hands a packet to the rules as the link does and waits until it is dealt with.
void Handle(core::GlobalApp& app, const net::Packet& packet) {
  std::atomic<bool> done{false};
  app.PostToRules([&] {
    app.TcpMessageProcessor(packet);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
}

// What `read` answers on the rules' thread, where the rules' state lives.
template <typename Read>
auto OnRules(core::GlobalApp& app, Read read) {
  std::promise<decltype(read())> asked;
  auto answer = asked.get_future();
  app.PostToRules([&] { asked.set_value(read()); });
  EXPECT_TRUE(PumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  return answer.get();
}

// What plays, as the rules see it.
terminal::NowPlaying PlayingNow(core::GlobalApp& app) {
  return OnRules(app, [&] { return app.Playing(); });
}

// Whether `wanted` stand in `bodies` in that order, others between them.
bool InOrder(const std::vector<std::string>& bodies, const std::vector<std::string>& wanted) {
  auto next = wanted.begin();
  for (const auto& body : bodies)
    if (next != wanted.end() && body == *next) ++next;
  return next == wanted.end();
}

TEST(GlobalAppStart, AnIncompleteRegistrationAsksNobody) {
  for (const char* settings : {"[Deploy]\nClientId=0\nBasicAddr=192.0.2.5:8080\n",
                               "[Deploy]\nClientId=7\nBasicAddr=192.0.2.5\n", ""}) {
    LogCapture log;
    Terminal terminal(settings);
    terminal.app->Init();
    EXPECT_FALSE(terminal.app->Registered()) << settings;
    EXPECT_TRUE(terminal.app->RegisterWnd()->IsShown());
    EXPECT_EQ(log.Count("未注册，启动注册界面"), 1);
    EXPECT_EQ(log.Count("广播站点地址"), 0) << "no discovery request may be made";
  }
}

TEST(GlobalAppStart, ARegisteredTerminalLogsInAndShowsTheClock) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);  // today's jobs are over: the clock page shows
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7));
  terminal.app->Init();
  EXPECT_TRUE(terminal.app->Registered());
  const std::string site = "http://127.0.0.1:" + std::to_string(server.WebPort()) + "/";
  const std::string clock = "load " + site + "/editor/clock.html";
  ASSERT_TRUE(PumpUntil([&] {
    const auto loads = terminal.ClockLoads();
    return std::find(loads.begin(), loads.end(), clock) != loads.end();
  }));
  auto* frame = terminal.app->ContentFrame();
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->SelectedPage(), form::kPageClock);
  EXPECT_EQ(frame->FindControl("contentframe_1080_tlayout_12")->Attribute("inset"), "0,0,0,72");
  EXPECT_TRUE(terminal.app->TopBar()->IsShown());
  EXPECT_FALSE(terminal.app->RegisterWnd()->IsShown());
  ASSERT_TRUE(PumpUntil([&] {
    return terminal.app->TopBar()->FindControl("contentframe_1080_lbl_client_name")->Text() == "一号教学楼大厅";
  }));
  // The weather comes from the bar's worker, after the login.
  EXPECT_TRUE(PumpUntil([&] {
    return terminal.app->TopBar()->FindControl("contentframe_1080_lbl_weather_text")->Text() == "多云 -3℃";
  }));
  EXPECT_EQ(server.Received(1)[0]["body"].asString(), "{\"ID\":7}");
  EXPECT_EQ(log.Count("已经注册"), 1);
}

// The morning after a power cut: the terminal is up before its server.
TEST(GlobalAppStart, ARegisteredTerminalWaitsForItsServerOnTheNoConnectionPage) {
  LogCapture log;
  Terminal terminal("[Deploy]\nClientId=7\nBasicAddr=127.0.0.1:1\n");
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  EXPECT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->SelectedPage() == form::kPageDisconnected; }));
  EXPECT_FALSE(terminal.app->Registered());
  EXPECT_FALSE(terminal.app->RegisterWnd()->IsShown());
  EXPECT_EQ(log.Count("无法查询到 SubSystem WS地址"), 1);
  EXPECT_TRUE(PumpUntil([&] { return log.Count("服务器暂时无法连接，5秒后重试") == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("服务器暂时无法连接，7秒后重试") == 1; }));
  EXPECT_EQ(log.Count("无法查询到 SubSystem WS地址"), 2) << "asked again";
  EXPECT_NE(terminal.Settings().find("ClientId=7"), std::string::npos) << "the registration stays";
}

// The frame brings the bar with it only without the full-screen setting: a
// terminal waiting for its server shows the bar under the no-connection page,
// or, at the full-screen setting, no bar at all.
TEST(GlobalAppStart, TheBarComesWithTheFrameOnlyWithoutTheFullScreenSetting) {
  for (const int fullScreen : {0, 1}) {
    Terminal terminal("[Deploy]\nClientId=7\nBasicAddr=127.0.0.1:1\nFullScreen=" + std::to_string(fullScreen) + "\n");
    terminal.app->Init();
    ASSERT_TRUE(PumpUntil([&] { return terminal.app->ContentFrame()->IsShown(); }));
    EXPECT_EQ(terminal.app->TopBar()->IsShown(), fullScreen == 0) << "FullScreen=" << fullScreen;
  }
}

// The server answers but its link cannot be reached: the frame comes up on the
// no-connection page, not the enrolment window.
TEST(GlobalAppStart, ALinkThatCannotConnectShowsTheFrameOnTheNoConnectionPage) {
  ReferenceServer server;
  Json::Value script;
  script["path"] = "/api/manage/socketServer";
  script["body"] = R"({"error":0,"msg":"","data":{"Ip":"127.0.0.1","Port":1}})";
  server.Post("/admin/http", script);
  Terminal terminal(server.RegisteredSettings(7));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  EXPECT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->SelectedPage() == form::kPageDisconnected; }));
  EXPECT_FALSE(terminal.app->RegisterWnd()->IsShown());
}

// The start returns before the server has answered: a basic service that takes
// its time holds neither the start nor the windows' loop, and the terminal logs
// in once it answers.
TEST(GlobalAppStart, TheServerIsAskedWithTheWindowsLive) {
  ReferenceServer server;
  server.StallHttp("/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo");
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7));
  terminal.app->Init();
  EXPECT_EQ(log.Count("广播站点地址："), 0) << "the start waited for the basic service";
  for (int round = 0; round < 3; ++round) {
    std::atomic<bool> ran{false};
    std::thread([&] { ui::PostToMainThread([&] { ran = true; }); }).join();
    EXPECT_TRUE(PumpUntil([&] { return ran.load(); }, std::chrono::seconds(5))) << round;
  }
  EXPECT_EQ(server.ConnectionCount(), 0);
  server.ClearHttp();
  EXPECT_TRUE(PumpUntil([&] { return server.ConnectionCount() == 1 && terminal.app->ContentFrame()->IsShown(); }));
  EXPECT_EQ(log.Count("广播站点地址：http://"), 1);
}

TEST(GlobalAppStart, AnEmptySocketServerAnswerComposesTheDefaultPort) {
  ReferenceServer server;
  Json::Value script;
  script["path"] = "/api/manage/socketServer";
  script["body"] = "{\"error\":0,\"msg\":\"\",\"data\":null}";
  server.Post("/admin/http", script);
  LogCapture log;
  Terminal terminal("[Deploy]\nClientId=0\n");
  std::promise<bool> connected;
  terminal.app->ConnectServer("127.0.0.1", std::to_string(server.WebPort()),
                              [&](bool found) { connected.set_value(found); });
  EXPECT_TRUE(connected.get_future().get());
  int queries = 0;
  for (const auto& request : server.Get("/admin/http/requests"))
    queries += request["path"].asString() == "/api/manage/socketServer";
  EXPECT_EQ(queries, 11);
  EXPECT_EQ(log.Count("拼接地址：127.0.0.1:13333"), 1);
  EXPECT_EQ(log.Count("TCP连接地址：127.0.0.1:13333"), 1);
  EXPECT_NE(terminal.Settings().find("ClientId=0"), std::string::npos);
}

TEST(GlobalAppDispatch, AcceptsWhatTheTerminalTypeAllows) {
  for (const int type : {0, 22}) {
    LogCapture log;
    ReferenceServer server;
    Terminal terminal("[Version]\ntype=" + std::to_string(type) + "\n");
    terminal.app->Init();
    auto* app = terminal.app.get();
    const char broadcast[] = R"({"ID":4,"Name":"升旗","PLevel":3,"FileID":"f1","FileName":"国歌.mp3",
        "WebPath":"Upload/anthem.mp3","Volume":60,"SessionId":"s1"})";
    Handle(*app, MakePacket(net::kBusiness, net::kPlayAudioBroadcast, broadcast));
    EXPECT_EQ(PlayingNow(*app).playState == terminal::PlayState::kAudio, type == 22) << type;
    Handle(*app, MakePacket(net::kBusiness, net::kTextSpeed, R"({"SettingValue":5})"));
    EXPECT_EQ(OnRules(*app, [&] { return app->StateCopy(); }).TextSpeed, type == 22 ? 5 : 0);
    Handle(*app, MakePacket(net::kBusiness, net::kTodayJobs, R"({"TodayJob":[],"LiveJob":{"LivePath":"rtmp://l","State":1,"Id":"L"}})"));
    EXPECT_TRUE(PlayingNow(*app).live) << type;
    for (const auto& [mainType, subType] : {std::pair{11, 1002}, {net::kHeartbeat, net::kHeartbeatBeat}, {14, 1}})
      Handle(*app, MakePacket(static_cast<uint16_t>(mainType), static_cast<uint16_t>(subType), "{}"));
    EXPECT_EQ(log.Count("Into TcpMessageProcessor"), 6);
    EXPECT_EQ(log.Count("接收服务器SubType1002接收服务器Msg:{}"), 1);
  }
}

class GlobalAppSession : public testing::Test {
 protected:
  void SetUp() override {
    m_server.HoldClockAt(23, 0, 0);
    m_terminal = std::make_unique<Terminal>(m_server.RegisteredSettings(7));
    m_terminal->app->Init();
    ASSERT_TRUE(PumpUntil([&] { return m_terminal->app->ContentFrame()->IsShown(); }));
  }
  void TearDown() override { m_terminal.reset(); }

  void Push(int mainType, int subType, const std::string& body) { PushAndWait(m_server, m_log, mainType, subType, body); }
  std::vector<std::string> SentBodies(int subType) { return ::SentBodies(m_server, subType); }

  LogCapture m_log;
  ReferenceServer m_server;
  std::unique_ptr<Terminal> m_terminal;
};

TEST_F(GlobalAppSession, RegistrationRepliesStoreOrExplain) {
  Push(net::kRegistration, net::kRegister, R"({"ID":-2})");
  EXPECT_TRUE(PumpUntil([&] { return m_log.Count("提示:设备名称重复，请重新命名") == 1; }));
  Push(net::kRegistration, net::kRegister, R"({"ID":0})");
  EXPECT_NE(m_terminal->Settings().find("ClientId=7"), std::string::npos);
  Push(net::kRegistration, net::kRegister, R"({"ID":12})");
  EXPECT_NE(m_terminal->Settings().find("ClientId=12"), std::string::npos);
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(net::kLogin).size() == 2; }));
  EXPECT_EQ(SentBodies(net::kLogin).back(), "{\"ID\":12}");
}

TEST_F(GlobalAppSession, AnUpdateForAnotherDeviceChangesNothing) {
  auto* name = m_terminal->app->TopBar()->FindControl("contentframe_1080_lbl_client_name");
  ASSERT_TRUE(PumpUntil([&] { return name->Text() == "一号教学楼大厅"; }));
  Push(net::kBusiness, net::kClientInfoUpdate, R"({"Id":8,"DeviceName":"别的终端","Position":"","BuildingName":""})");
  EXPECT_EQ(m_log.Count("终端ID不一致，不更新终端信息"), 1);
  EXPECT_EQ(name->Text(), "一号教学楼大厅");
  Push(net::kBusiness, net::kClientInfoUpdate, R"({"Id":7,"DeviceName":"二楼走廊","Position":"","BuildingName":""})");
  EXPECT_TRUE(PumpUntil([&] { return name->Text() == "二楼走廊"; }));
}

TEST_F(GlobalAppSession, TheAlarmSoundsUntilTheServerEndsIt) {
  auto* frame = m_terminal->app->ContentFrame();
  Push(net::kBusiness, net::kWarningStart, "");
  EXPECT_TRUE(PlayingNow(*m_terminal->app).alarm);
  ASSERT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageAlarm; }));
  Push(net::kBusiness, net::kWarningCancel, "");
  ASSERT_TRUE(PumpUntil([&] { return m_log.Count("结束警报") == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageClock; }));
}

// 200 alarm on/off messages 10–50 ms apart (the cause of a day-long hang: a new
// alarm waited for the old one, which never saw its end), then a last on and an
// off: each time the state the last message asked for, and the link beats on.
TEST_F(GlobalAppSession, AStormOfAlarmMessagesEndsAsTheLastOneAsks) {
  auto* frame = m_terminal->app->ContentFrame();
  const auto heartbeats = [&] {
    int count = 0;
    for (const auto& packet : m_server.Received(1)) count += packet["main_type"].asInt() == net::kHeartbeat;
    return count;
  };
  const int beatsBefore = heartbeats();
  std::mt19937 random(22);
  for (int i = 0; i < 200; ++i) {
    m_server.Push(1, net::kBusiness, i % 2 == 0 ? net::kWarningStart : net::kWarningCancel, "");
    const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 + random() % 41);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= next; });
  }
  Push(net::kBusiness, net::kWarningStart, "");
  EXPECT_TRUE(PlayingNow(*m_terminal->app).alarm);
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageAlarm; }));
  // The last alarm's sound plays: one more start of the sound than ends of it.
  EXPECT_TRUE(PumpUntil([&] { return m_log.Count("开始播放警报") == m_log.Count("结束警报") + 1; }));
  Push(net::kBusiness, net::kWarningCancel, "");
  EXPECT_FALSE(PlayingNow(*m_terminal->app).alarm);
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageClock; }));
  EXPECT_TRUE(PumpUntil([&] { return m_log.Count("开始播放警报") == m_log.Count("结束警报"); })) << "the sound ended";
  EXPECT_TRUE(PumpUntil([&] { return heartbeats() > beatsBefore; })) << "the link beats on";
}

TEST_F(GlobalAppSession, AnUnknownDeviceWipesTheRegistrationAndEnds) {
  Push(net::kBusiness, net::kLogin, R"({"DeviceRt":{"Id":-5},"Time":"","TodayJob":[],"LiveJob":null})");
  const std::string settings = m_terminal->Settings();
  EXPECT_NE(settings.find("ClientId=0\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("BasicAddr=\n"), std::string::npos) << settings;
  // The box (closed at once when headless), then the windows close and the loop ends.
  EXPECT_EQ(ui::RunMainLoop(), 0);
  EXPECT_EQ(m_log.Count("提示:设备不存在"), 1);
  EXPECT_GE(m_log.Count("程序退出"), 1);
  EXPECT_FALSE(m_terminal->app->ContentFrame()->IsWindow());
}

TEST_F(GlobalAppSession, TheServerRemovingTheDeviceEndsWithoutABox) {
  Push(net::kBusiness, net::kUnregister, "");
  EXPECT_EQ(m_log.Count("提示:"), 0);
  EXPECT_NE(m_terminal->Settings().find("ClientId=0\n"), std::string::npos);
  EXPECT_EQ(ui::RunMainLoop(), 0);
}

TEST_F(GlobalAppSession, AnUnreadableLoginReplyKeepsTheDevice) {
  // Breaks off after the device: the old reader had already written a device id of 0.
  Push(net::kBusiness, net::kLogin, R"({"Time":5})");
  EXPECT_EQ(m_log.CountAt(google::GLOG_ERROR, "报文字段类型错误"), 1);
  EXPECT_EQ(OnRules(*m_terminal->app, [&] { return m_terminal->app->StateCopy(); }).device.Id, 7);
  auto* name = m_terminal->app->TopBar()->FindControl("contentframe_1080_lbl_client_name");
  Push(net::kBusiness, net::kClientInfoUpdate, R"({"Id":7,"DeviceName":"二楼走廊","Position":"","BuildingName":""})");
  EXPECT_TRUE(PumpUntil([&] { return name->Text() == "二楼走廊"; }));
}

// The top bar's clock reads the worker's last answer: a stalled time API must not
// hold the main thread (the HTTP time limit is 15 s; the bound here is well below it).
TEST_F(GlobalAppSession, AStalledTimeApiNeverHoldsTheMainThread) {
  const auto timeRequests = [&] {
    int count = 0;
    for (const auto& request : m_server.Get("/admin/http/requests"))
      count += request["path"].asString() == "/api/manage/getservertime";
    return count;
  };
  m_server.StallHttp("/api/manage/getservertime");
  const int before = timeRequests();
  ASSERT_TRUE(PumpUntil([&] { return timeRequests() > before; }));
  for (int round = 0; round < 3; ++round) {
    std::atomic<bool> ran{false};
    std::thread([&] { ui::PostToMainThread([&] { ran = true; }); }).join();
    EXPECT_TRUE(PumpUntil([&] { return ran.load(); }, std::chrono::seconds(5))) << round;
  }
  m_server.ClearHttp();
}

TEST(GlobalAppLogin, AStalledWeatherApiLeavesPacketReadingGoing) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  server.StallHttp("/api/manage/GetWeather");
  Terminal terminal(server.RegisteredSettings(7));
  terminal.app->Init();
  ASSERT_TRUE(PumpUntil([&] { return terminal.app->ContentFrame()->IsShown(); }));
  server.Push(1, net::kBusiness, net::kClientInfoUpdate, R"({"Id":7,"DeviceName":"二楼走廊","Position":"","BuildingName":""})");
  auto* name = terminal.app->TopBar()->FindControl("contentframe_1080_lbl_client_name");
  // Well below the 15 s that a weather request on the packet path would hold it.
  EXPECT_TRUE(PumpUntil([&] { return name->Text() == "二楼走廊"; }, std::chrono::seconds(5)));
  server.ClearHttp();
}

// A step that cannot read the server's time is tried again until it can: the job
// that has begun meanwhile is then shown.
TEST(GlobalAppSchedule, AFailedStepIsRetriedUntilTheTimeApiAnswers) {
  ReferenceServer server;
  server.HoldClockAt(7, 50, 5);  // job 5 runs from 07:50 to 08:00
  Json::Value broken;
  broken["path"] = "/api/manage/getservertime";
  broken["status"] = 500;
  broken["body"] = "<html>error</html>";
  server.Post("/admin/http", broken);

  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  ASSERT_TRUE(PumpUntil([&] { return log.Count("NotifyJobDone 异常") >= 1; }));
  auto* frame = terminal.app->ContentFrame();
  EXPECT_NE(frame->SelectedPage(), form::kPageContent);
  server.ClearHttp();
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageContent; }));
  int detailQueries = 0;
  for (const auto& packet : server.Received(1)) detailQueries += packet["sub_type"].asInt() == net::kJobDetail;
  EXPECT_EQ(detailQueries, 1);
}

// A broadcasting terminal logged in after the day's jobs, its frame on the clock page.
class GlobalAppRules : public testing::Test {
 protected:
  void SetUp() override {
    server.HoldClockAt(23, 0, 0);
    terminal.app->Init();
    frame = terminal.app->ContentFrame();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->SelectedPage() == form::kPageClock; }));
  }

  ReferenceServer server;
  LogCapture log;
  Terminal terminal{server.RegisteredSettings(7, 22)};
  form::Dui_ContentFrame* frame = nullptr;
};

// A broadcast or an alarm is the one thing that must never wait: with the time
// API stalled (the HTTP limit is 15 s) and a step just run, each takes effect
// well within that.
TEST_F(GlobalAppRules, ABroadcastAndAnAlarmTakeEffectWhileTheTimeApiStalls) {
  server.StallHttp("/api/manage/getservertime");
  const int steps = log.Count("Enter NotifyJobDone");
  server.Push(1, net::kBusiness, net::kTodayJobUpdate,
              R"([{"OrderNo":1,"Id":5,"Name":"早间通知","BootTime":"23:30:00","StopTime":"23:40:00","State":0,"Level":2}])");
  ASSERT_TRUE(PumpUntil([&] { return log.Count("Enter NotifyJobDone") > steps; }));
  server.Push(1, net::kBusiness, net::kPlayAudioBroadcast,
              R"({"ID":4,"Name":"升旗","PLevel":3,"FileID":"f1","FileName":"国歌.mp3","WebPath":"Upload/anthem.mp3",)"
              R"("Volume":60,"SessionId":"s1"})");
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageAudio; }, std::chrono::seconds(5)));
  server.Push(1, net::kBusiness, net::kWarningStart, "{}");
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageAlarm; }, std::chrono::seconds(5)));
  server.Push(1, net::kBusiness, net::kWarningCancel, "{}");
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() != form::kPageAlarm; }, std::chrono::seconds(5)));
  server.ClearHttp();
}

// The windows' loop held (a slow page, a busy compositor) while an alarm comes:
// the alarm sounds and what it stops is reported without the windows; the
// screen follows once their loop runs again.
TEST_F(GlobalAppRules, AnAlarmSoundsAndIsReportedWhileTheWindowsLoopIsHeld) {
  server.Push(1, net::kBusiness, net::kPlayAudioBroadcast,
              R"({"ID":4,"Name":"升旗","PLevel":3,"FileID":"f1","FileName":"国歌.mp3","WebPath":"Upload/anthem.mp3",)"
              R"("Volume":60,"SessionId":"s1"})");
  ASSERT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageAudio; }));
  const std::string stopped = R"({"ID":7,"State":1,"Type":1,"BCID":"4","BCName":"升旗","FileID":"f1","FileName":"国歌.mp3"})";

  // From here the main thread serves nothing until the alarm is heard and reported.
  server.Push(1, net::kBusiness, net::kWarningStart, "");
  EXPECT_TRUE(WaitFor([&] {
    return log.Count("开始播放警报") == 1 && InOrder(SentBodies(server, net::kStatusReport), {stopped});
  }));
  EXPECT_EQ(frame->SelectedPage(), form::kPageAudio) << "the windows have not run meanwhile";
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageAlarm; }));
  server.Push(1, net::kBusiness, net::kWarningCancel, "");
  EXPECT_TRUE(PumpUntil([&] { return log.Count("结束警报") == 1; }));
}

// Live video takes the whole screen: the bar goes and the content's inset with
// it; when the stream ends over nothing, the clock page brings the bar back.
TEST_F(GlobalAppRules, LiveVideoTakesTheWholeScreenAndTheClockBringsTheBarBack) {
  auto* bar = terminal.app->TopBar();
  ASSERT_TRUE(PumpUntil([&] { return bar->IsShown(); }));
  PushAndWait(server, log, net::kBusiness, net::kLiveJobUpdate, R"({"SMSRPath":"rtmp://l/1","State":1,"ID":"L1"})");
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageLive; }));
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(frame->FindControl("contentframe_1080_tlayout_12")->Attribute("inset"), "0,0,0,0");
  EXPECT_TRUE(PlayingNow(*terminal.app).live);
  PushAndWait(server, log, net::kBusiness, net::kLiveJobUpdate, R"({"SMSRPath":"","State":0,"ID":"L1"})");
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageClock; }));
  EXPECT_TRUE(bar->IsShown());
  EXPECT_FALSE(PlayingNow(*terminal.app).live);
}

// The bar's clock labels follow the server's clock, read again every 10 s and
// written every second: a server whose clock is set anew shows it on the bar.
TEST(GlobalAppDisplay, TheBarsClockFollowsTheServersClock) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  Terminal terminal(server.RegisteredSettings(7));
  terminal.app->Init();
  auto* label = terminal.app->TopBar()->FindControl("contentframe_1080_lbl_time_min");
  ASSERT_TRUE(PumpUntil([&] { return label->Text() == "23:00"; }));
  server.HoldClockAt(9, 30, 0);
  EXPECT_TRUE(PumpUntil([&] { return label->Text() == "9:30"; }));
}

// The day's rules through the real application object: the scheduler shows job 5
// until its end by the server's clock and reports it stopped; the arbiter lets a
// broadcast in over nothing and only its own session id stops it.
TEST(GlobalAppDay, AJobAndABroadcastRunAndAreReported) {
  ReferenceServer server;
  server.HoldClockAt(7, 59, 57);
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageContent; }));
  // Past its end before its end timer fires: the next step passes job 5 by.
  server.HoldClockAt(8, 0, 5);
  const std::string jobStopped =
      R"({"ID":7,"State":1,"Type":1,"BCID":"5","BCName":"早间通知","FileID":"","FileName":""})";
  ASSERT_TRUE(PumpUntil([&] { return InOrder(SentBodies(server, net::kStatusReport), {jobStopped}); }));
  ASSERT_TRUE(PumpUntil([&] { return InOrder(SentBodies(server, net::kJobDetail), {"{\"ID\":5}", "{\"ID\":6}"}); }));
  EXPECT_EQ(frame->SelectedPage(), form::kPageClock);

  const auto push = [&](int subType, const std::string& sessionId) {
    PushAndWait(server, log, net::kBusiness, subType,
                R"({"ID":4,"Name":"升旗","PLevel":3,"FileID":"f1","FileName":"国歌.mp3","WebPath":"Upload/anthem.mp3",)"
                R"("Volume":60,"SessionId":")" + sessionId + R"("})");
  };
  const std::string started = R"({"ID":7,"State":2,"Type":1,"BCID":"4","BCName":"升旗","FileID":"f1","FileName":"国歌.mp3"})";
  const std::string stopped = R"({"ID":7,"State":1,"Type":1,"BCID":"4","BCName":"升旗","FileID":"f1","FileName":"国歌.mp3"})";
  push(net::kPlayAudioBroadcast, "s1");
  ASSERT_TRUE(PumpUntil([&] { return InOrder(SentBodies(server, net::kStatusReport), {jobStopped, started}); }));
  PushAndWait(server, log, net::kBusiness, net::kPlayAudioBroadcast,
              R"({"ID":8,"Name":"课间操","PLevel":2,"FileID":"f2","FileName":"操.mp3","WebPath":"Upload/drill.mp3",)"
              R"("Volume":60,"SessionId":"s3"})");
  EXPECT_EQ(log.Count("课间操 优先级太低, 该任务被丢弃"), 1);
  push(net::kStopAudioBroadcast, "s2");
  EXPECT_EQ(PlayingNow(*terminal.app).playState, terminal::PlayState::kAudio) << "another session id stops nothing";
  const int steps = log.Count("Enter NotifyJobDone");
  push(net::kStopAudioBroadcast, "s1");
  EXPECT_EQ(PlayingNow(*terminal.app).playState, terminal::PlayState::kNothing);
  EXPECT_EQ(log.Count("Enter NotifyJobDone"), steps) << "the pause after a broadcast holds no packet";
  EXPECT_TRUE(PumpUntil([&] { return log.Count("Enter NotifyJobDone") == steps + 1; })) << "the step after the pause";
  EXPECT_TRUE(PumpUntil([&] { return InOrder(SentBodies(server, net::kStatusReport), {jobStopped, started, stopped}); }));
}

}  // namespace
