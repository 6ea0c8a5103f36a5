/*
 * Tests terminal::Session, which reads registration, login, unregister and device-update replies,
 * writes the client id back to basic.ini and tells a SessionHost what to show.
 * RecordingSessionHost turns each host call into a string, so a test compares the ordered list a
 * handler produced. SessionTest writes a fresh basic.ini in its own temp folder and reads it back
 * through Stored to see what the session saved. A login shows the frame whatever the reply holds.
 * An unknown device id wipes the stored registration and ends the program, and the login logs a
 * warning when the server's time and an injected clock differ.
 */
#include "terminal/Session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "LogCapture.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using testing_support::LogCapture;

class RecordingSessionHost : public terminal::SessionHost {
 public:
  // Run clears this before each handler, so it holds that handler's calls only.
  Calls calls;
  payloads::LiveInfo live;
  std::vector<payloads::JobEntry> dayJobs;

  void ShowMessage(const std::string& text) override { calls.push_back("box " + text); }
  void SendLogin(int clientId) override { calls.push_back("login " + std::to_string(clientId)); }
  void HideRegistrationWindow() override { calls.push_back("hide registration"); }
  // This returns whatever BeginDay last stored, so a later login sees the day an earlier one
  // began.
  payloads::LiveInfo CurrentLive() override { return live; }
  void BeginDay(std::vector<payloads::JobEntry> jobs, const payloads::LiveInfo& dayLive) override {
    calls.push_back("day of " + std::to_string(jobs.size()) + " jobs");
    dayJobs = std::move(jobs);
    live = dayLive;
  }
  void SetVolume(int level) override { calls.push_back("volume " + std::to_string(level)); }
  void ShowContentFrame() override { calls.push_back("show frame"); }
  void ShowDevice(const payloads::DeviceInfo& device) override { calls.push_back("device " + device.DeviceName); }
  void UpdateWeather() override { calls.push_back("weather"); }
  void ResumeDisplay() override { calls.push_back("resume display"); }
  void EndProgram(const std::string& message) override {
    // An empty message marks an end without a box, which keeps the two kinds of end apart in the
    // expected lists.
    calls.push_back(message.empty() ? "end program" : "end program after box " + message);
  }
};

class SessionTest : public testing::Test {
 protected:
  SessionTest() {
    // The pid plus a counter keeps folders apart across fixtures and across test processes running
    // at once.
    m_folder = fs::temp_directory_path() / ("vireo-session-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "basic.ini") << "[Deploy]\nClientId=7\nBasicAddr=192.0.2.5:8080\nFullScreen=0\n";
    config.Load((m_folder / "basic.ini").string());
  }
  ~SessionTest() override { fs::remove_all(m_folder); }

  std::string Stored() const {
    std::ifstream file(m_folder / "basic.ini");
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
  Calls Run(const std::function<void()>& handler) {
    host.calls.clear();
    handler();
    return host.calls;
  }

  shell::ConfigFile config;
  RecordingSessionHost host;
  // The session is declared after config and host, so both exist when it is built from them.
  terminal::Session session{host, config};

 private:
  static inline int s_count = 0;
  fs::path m_folder;
};

// Device Id 7 matches the ClientId the fixture stored, which is what lets an update for Id 7 be
// taken.
const char kLogin[] = R"({"DeviceRt":{"Id":7,"DeviceName":"一号楼大厅","Volume":35},"Time":"2026-12-12 08:00:00",
    "ImageSpeed":5,"TextSpeed":6,"TodayJob":[{"OrderNo":1,"Id":4,"BootTime":"08:00:00","StopTime":"08:40:00","Level":1}],
    "LiveJob":null})";

TEST_F(SessionTest, RegistrationRepliesExplainThemselvesOrStoreTheClientId) {
  struct Case {
    const char* body;
    Calls calls;
    const char* stored;
  };
  // Ids -5, -4, -2 and -1 each raise their own box. Zero, -3 and a non-JSON body do nothing and
  // store nothing. Only a positive id is stored and followed by a login with it.
  const Case cases[] = {
      {R"({"ID":-5})", {"box 楼宇或者区域不存在"}, "ClientId=7\n"},
      {R"({"ID":-4})", {"box 解析注册信息失败"}, "ClientId=7\n"},
      {R"({"ID":-2})", {"box 设备名称重复，请重新命名"}, "ClientId=7\n"},
      {R"({"ID":-1})", {"box 注册失败"}, "ClientId=7\n"},
      {R"({"ID":0})", {}, "ClientId=7\n"},
      {R"({"ID":-3})", {}, "ClientId=7\n"},
      {"注册成功", {}, "ClientId=7\n"},
      {R"({"ID":12})", {"login 12"}, "ClientId=12\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run([&] { session.HandleRegister(c.body); }), c.calls) << c.body;
    // This is a substring check, so ClientId=7 must survive every case until the last one writes
    // 12.
    EXPECT_NE(Stored().find(c.stored), std::string::npos) << c.body << "\n" << Stored();
  }
  EXPECT_TRUE(session.Registered());
  EXPECT_EQ(config.ClientId(), 12);
}

TEST_F(SessionTest, ALoginShowsTheDeviceAndResumesItsDay) {
  const Calls expected = {"hide registration", "day of 1 jobs", "volume 35", "show frame", "device 一号楼大厅",
                          "weather", "resume display"};
  EXPECT_EQ(Run([&] { session.HandleLogin(kLogin); }), expected);
  EXPECT_EQ(host.dayJobs.at(0).Id, 4);
  const payloads::TerminalState state = session.State();
  EXPECT_EQ(state.ImageSpeed, 5);
  // The state keeps no jobs, because BeginDay handed them to the host.
  EXPECT_TRUE(state.todayJobs.empty()) << "the jobs belong to the scheduler";
  // Not JSON: the login goes on with what was known, and the day and the volume stay.
  EXPECT_EQ(Run([&] { session.HandleLogin("<html>"); }),
            (Calls{"hide registration", "show frame", "device 一号楼大厅", "weather", "resume display"}));
}

// The first reply of a start, unreadable: nothing was shown before it, so the frame must show now.
// The pages show the PC's time and the bar the server's: a PC whose time zone is
// not the school's shows two times hours apart, which the log must say.
TEST_F(SessionTest, ALoginSaysOnceWhenTheServersTimeAndThePcsDiffer) {
  std::tm wall{};
  // mktime reads the parsed text as local time, and tm_isdst -1 lets it decide daylight saving.
  // That makes serverWallClock the instant at which the PC's clock shows the server's time.
  std::istringstream("2026-12-12 08:00:00") >> std::get_time(&wall, "%Y-%m-%d %H:%M:%S");
  wall.tm_isdst = -1;
  const auto serverWallClock = std::chrono::system_clock::from_time_t(std::mktime(&wall));
  const struct {
    std::chrono::minutes pcAhead;
    const char* time;
    int warnings;
  } cases[] = {
      {std::chrono::minutes(0), "2026-12-12 08:00:00", 0},
      {std::chrono::minutes(-9), "2026-12-12 08:00:00", 0},
      {std::chrono::minutes(11), "2026-12-12 08:00:00", 1},
      {std::chrono::hours(-8), "2026-12-12 08:00:00", 1},
      {std::chrono::hours(8), "not a time", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pcAhead.count());
    terminal::Session timed(host, config, [&] { return serverWallClock + c.pcAhead; });
    std::string body = kLogin;
    // 19 is the length of the date-time text being replaced.
    body.replace(body.find("2026-12-12 08:00:00"), 19, c.time);
    LogCapture log;
    EXPECT_EQ(Run([&] { timed.HandleLogin(body); }).back(), "resume display") << "the login goes on";
    // Only warnings at WARNING level are counted, so each case expects at most one such line.
    EXPECT_EQ(log.CountAt(google::GLOG_WARNING, "服务器时间与本机时间相差"), c.warnings);
  }
  LogCapture log;
  terminal::Session late(host, config, [&] { return serverWallClock - std::chrono::hours(2); });
  late.HandleLogin(kLogin);
  // With the PC two hours behind, the difference is logged as 120 minutes together with the
  // server's time.
  EXPECT_EQ(log.CountAt(google::GLOG_WARNING, "服务器时间与本机时间相差120分钟(服务器:2026-12-12 08:00:00)"), 1);
}

TEST_F(SessionTest, AFirstLoginReplyThatCannotBeReadStillShowsTheFrame) {
  for (const char* body : {R"({"DeviceRt":{"Id":7,"DeviceName":"一号楼大厅","Volume":35},"Time":"",)"
                           R"("TodayJob":[],"LiveJob":{"State":1,"LivePath":null}})",
                           R"({"DeviceRt":{"Id":-5},"Time":"","TodayJob":[{"Id":4,"BootTime":null}],"LiveJob":null})",
                           "<html>"}) {
    // A new session for each body keeps an earlier login's device and day from carrying over.
    terminal::Session fresh{host, config};
    const Calls calls = Run([&] { fresh.HandleLogin(body); });
    // "device " has an empty name because no device was taken, and no day or volume is begun.
    EXPECT_EQ(calls, (Calls{"hide registration", "show frame", "device ", "weather", "resume display"}))
        << body;
    EXPECT_EQ(fresh.State().device.Id, 0) << "a half-read device is not taken: " << body;
  }
}

TEST_F(SessionTest, ALoginOfAnUnknownDeviceWipesTheRegistrationAndEnds) {
  for (const auto& [id, text] : {std::pair{-4, "设备未注册"}, {-5, "设备不存在"}}) {
    // Each round restores ClientId, since the previous round wiped it.
    config.SetClientId(7);
    config.Save();
    LogCapture log;
    const std::string body = R"({"DeviceRt":{"Id":)" + std::to_string(id) + R"(},"Time":"","TodayJob":[],"LiveJob":null})";
    EXPECT_EQ(Run([&] { session.HandleLogin(body); }),
              (Calls{"hide registration", "day of 0 jobs", "end program after box " + std::string(text)}));
    EXPECT_NE(Stored().find("ClientId=0\n"), std::string::npos) << Stored();
    // BasicAddr is emptied along with the client id.
    EXPECT_NE(Stored().find("BasicAddr=\n"), std::string::npos) << Stored();
    EXPECT_EQ(log.Count("程序退出"), 1);
  }
}

TEST_F(SessionTest, TheServerRemovingTheDeviceEndsWithoutABox) {
  // The program ends without a box, yet the client id is still wiped.
  EXPECT_EQ(Run([&] { session.HandleUnregister(); }), Calls{"end program"});
  EXPECT_NE(Stored().find("ClientId=0\n"), std::string::npos);
}

TEST_F(SessionTest, ADeviceUpdateIsTakenOnlyForThisDevice) {
  session.HandleLogin(kLogin);
  LogCapture log;
  // Id 8 differs from the logged-in device, so the host is shown the current device again,
  // unchanged.
  EXPECT_EQ(Run([&] { session.HandleClientInfoUpdate(R"({"Id":8,"DeviceName":"别的","Position":"","BuildingName":""})"); }),
            Calls{"device 一号楼大厅"});
  EXPECT_EQ(log.Count("终端ID不一致，不更新终端信息"), 1);
  EXPECT_EQ(Run([&] { session.HandleClientInfoUpdate(R"({"Id":7,"DeviceName":"二楼走廊","Position":"","BuildingName":""})"); }),
            Calls{"device 二楼走廊"});
  EXPECT_EQ(session.State().device.DeviceName, "二楼走廊");
}

}  // namespace
