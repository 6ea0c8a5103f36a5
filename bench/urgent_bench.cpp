// How long an urgent message waits: from the push of an audio broadcast to its
// page load being asked, and from the push of an alarm to its page showing, 20
// tries each, with the server's time API answering and with it stalled just
// after a job list has made the scheduler step. The terminal runs in this
// process (headless windows, fake panes) against the reference server on
// loopback. Prints JSON: {"answering": {...}, "stalled": {...}}, milliseconds.

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <iostream>
#include <string>
#include <vector>

#include "PumpMainThread.h"
#include "ReferenceServer.h"
#include "TestTerminal.h"
#include "browser/FakeEngine.h"
#include "form/Dui_ContentFrame.h"
#include "socket/MessageIds.h"
#include "ui/MainLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PumpUntil;
using testing_support::ReferenceServer;

constexpr int kTries = 20;
const char kBroadcast[] =
    R"({"ID":4,"Name":"升旗","PLevel":3,"FileID":"f1","FileName":"国歌.mp3","WebPath":"Upload/anthem.mp3",)"
    R"("Volume":60,"SessionId":"s1"})";
const char kJobList[] =
    R"([{"OrderNo":1,"Id":5,"Name":"早间通知","BootTime":"23:30:00","StopTime":"23:40:00","State":0,"Level":2}])";

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Json::Value Summary(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  Json::Value summary;
  summary["median"] = samples[samples.size() / 2];
  summary["worst"] = samples.back();
  for (const double sample : samples) summary["samples"].append(sample);
  return summary;
}

// One round of tries; before each, a job list makes the scheduler step.
Json::Value Round(const ReferenceServer& server, testing_support::TestTerminal& terminal,
                  browser::FakeEngine& engine, bool stalled) {
  auto* frame = terminal.app->ContentFrame();
  const auto audioLoads = [&] {
    const auto views = engine.Views();
    if (views.size() < 2) return 0L;
    const auto calls = views[1]->Calls();  // the audio pane is the second in the layout
    return static_cast<long>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
      return call.find("audio_player.html") != std::string::npos;
    }));
  };
  std::vector<double> broadcast, alarm;
  if (stalled) server.StallHttp("/api/manage/getservertime");
  for (int i = 0; i < kTries; ++i) {
    server.Push(1, net::kBusiness, net::kTodayJobUpdate, kJobList);
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));

    const long loads = audioLoads();
    auto start = Clock::now();
    server.Push(1, net::kBusiness, net::kPlayAudioBroadcast, kBroadcast);
    if (!PumpUntil([&] { return audioLoads() > loads; }, std::chrono::seconds(30)))
      throw std::runtime_error("the broadcast's page was never asked");
    broadcast.push_back(MillisecondsSince(start));
    server.Push(1, net::kBusiness, net::kStopAudioBroadcast, kBroadcast);

    start = Clock::now();
    server.Push(1, net::kBusiness, net::kWarningStart, "{}");
    if (!PumpUntil([&] { return frame->SelectedPage() == form::kPageAlarm; }, std::chrono::seconds(30)))
      throw std::runtime_error("the alarm's page never showed");
    alarm.push_back(MillisecondsSince(start));
    server.Push(1, net::kBusiness, net::kWarningCancel, "{}");
    PumpUntil([&] { return frame->SelectedPage() != form::kPageAlarm; }, std::chrono::seconds(30));
  }
  if (stalled) server.ClearHttp();
  Json::Value round;
  round["broadcast"] = Summary(broadcast);
  round["alarm"] = Summary(alarm);
  return round;
}

}  // namespace

int main() {
  ui::BindMainThread();
  auto engine = std::make_unique<browser::FakeEngine>();
  browser::FakeEngine& fake = *engine;
  browser::SetEngine(std::move(engine));
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);  // the day's jobs are over: only the pushed list makes steps
  testing_support::TestTerminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  if (!PumpUntil([&] { return terminal.app->ContentFrame()->IsShown(); }, std::chrono::seconds(30))) return 1;
  Json::Value results;
  results["answering"] = Round(server, terminal, fake, false);
  results["stalled"] = Round(server, terminal, fake, true);
  std::cout << Json::StyledWriter().write(results);
  return 0;
}
