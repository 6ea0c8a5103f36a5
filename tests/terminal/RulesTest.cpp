// The rules put together, as the windows see them: where what a rule tells the
// display depends on the frame's being in the tray, which the rules keep
// themselves.

#include "terminal/Rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <filesystem>
#include <fstream>
#include <future>

#include "RecordingDisplay.h"

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

class QuietHost : public terminal::RulesHost {
 public:
  void SendLogin(int) override {}
  void QueryJobDetail(int) override {}
  void SendStatus(const std::string&) override {}
  void HideRegistrationWindow() override {}
  void ShowDevice(const payloads::DeviceInfo&) override {}
  void UpdateWeather() override {}
};

// A registered terminal with the given tray setting and nothing scheduled.
class RulesUnderTest {
 public:
  explicit RulesUnderTest(int tray) {
    m_folder = fs::temp_directory_path() / ("vireo-rules-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "basic.ini") << "[Version]\ntray=" << tray << "\n[Deploy]\nClientId=7\n";
    m_config.Load((m_folder / "basic.ini").string());
    m_rules = std::make_unique<terminal::Rules>(
        m_host, m_display, m_thread, m_config,
        terminal::Rules::Sources{[] { return std::string("http://192.0.2.9/"); }, [] { return false; },
                                 [] { return sys::ServerClock::Reading(boost::posix_time::time_from_string("2026-12-14 23:00:00")); },
                                 std::string(VIREO_BIN_DIR) + "/Resource/alarm.mp3"});
    Run([](terminal::Rules& rules) { rules.SetRegistered(true); });
  }
  ~RulesUnderTest() {
    m_thread.Stop();
    m_rules.reset();
    fs::remove_all(m_folder);
  }

  // What the display was told while `event` ran on the rules' thread.
  Calls Run(const std::function<void(terminal::Rules&)>& event) {
    m_display.Clear();
    std::promise<void> done;
    m_thread.Post([&] {
      event(*m_rules);
      done.set_value();
    });
    done.get_future().wait();
    return m_display.Calls();
  }

 private:
  static inline int s_count = 0;
  fs::path m_folder;
  shell::ConfigFile m_config;
  QuietHost m_host;
  testing_support::RecordingDisplay m_display;
  terminal::RulesThread m_thread;
  std::unique_ptr<terminal::Rules> m_rules;
};

bool Has(const Calls& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// An alarm brings the frame back only from the tray it went to: the rules' own
// minimising, undone when a person brings it back (the tray's double click).
TEST(Rules, AnAlarmBringsTheFrameBackOnlyFromTheTray) {
  const struct {
    const char* what;
    int tray;
    bool personBringsItBack;
    bool frameAtTheNextAlarm;
  } cases[] = {
      {"no tray setting", 0, false, false},
      {"to the tray after the alarm", 1, false, true},
      {"brought back by a person", 1, true, false},
  };
  for (const auto& c : cases) {
    RulesUnderTest rules(c.tray);
    const Calls first = rules.Run([](terminal::Rules& r) { r.HandleWarningVoice(); });
    EXPECT_FALSE(Has(first, "frame")) << c.what;
    EXPECT_TRUE(Has(first, "bar") && Has(first, "alarm")) << c.what << ": the bar and the alarm page";
    const Calls cancel = rules.Run([](terminal::Rules& r) { r.HandleWarningCancel(); });
    EXPECT_EQ(Has(cancel, "to tray"), c.tray == 1) << c.what;
    if (c.personBringsItBack) rules.Run([](terminal::Rules& r) { r.FrameMinimized(false); });
    const Calls next = rules.Run([](terminal::Rules& r) { r.HandleWarningVoice(); });
    ASSERT_FALSE(next.empty()) << c.what;
    EXPECT_EQ(next.front() == "frame", c.frameAtTheNextAlarm) << c.what << ": " << next.front();
    rules.Run([](terminal::Rules& r) { r.HandleWarningCancel(); });
  }
}

// A link that cannot connect shows the no-connection page; the frame comes up
// over it unless a person sent it to the task bar.
TEST(Rules, ALinkThatCannotConnectLeavesAMinimisedFrameWhereItIs) {
  for (const bool minimised : {false, true}) {
    RulesUnderTest rules(0);
    rules.Run([minimised](terminal::Rules& r) { r.FrameMinimized(minimised); });
    const Calls calls = rules.Run([](terminal::Rules& r) { r.OnConnectFailed(); });
    EXPECT_EQ(calls, minimised ? (Calls{"disconnected"}) : (Calls{"frame", "disconnected"})) << minimised;
  }
}

}  // namespace
