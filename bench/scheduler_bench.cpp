// One scheduler step over a day with 1, 10 and 100 jobs already over: its time,
// and how often it asks the server's time (one HTTP request each in the terminal).

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <functional>

#include "terminal/JobScheduler.h"

namespace {

// A host that does nothing: the step's own cost is measured.
class QuietHost : public terminal::JobSchedulerHost {
 public:
  terminal::NowPlaying Playing() override { return {}; }
  void QuerySingleJobDetail(int) override {}
  void ApplyDeviceVolume() override {}
  void SetFullScreen(bool) override {}
  void ShowJob(const payloads::PlayLists&, const payloads::JobDetail&) override {}
  void StopJob() override {}
  void ShowClockPage() override {}
  void ShowLiveView(const payloads::LiveInfo&) override {}
  void ShowLivePage(const payloads::LiveInfo&) override {}
  void StopLive() override {}
  bool ResumeContent() override { return false; }
  void MinimizeIfTray() override {}
  void ArmJobTimer(std::chrono::milliseconds, std::function<void(terminal::TimerEnd)>) override {}
  void CancelJobTimer() override {}
  void Dispatch(std::function<void()> work) override { work(); }
};

void BM_SchedulerStep(benchmark::State& state) {
  QuietHost host;
  int64_t timeRequests = 0;
  const auto serverNow = boost::posix_time::time_from_string("2026-12-12 08:30:00");
  terminal::JobScheduler scheduler(host, [&timeRequests, serverNow]() -> sys::ServerClock::Reading {
    ++timeRequests;
    return serverNow;
  });
  std::vector<payloads::JobEntry> jobs(static_cast<size_t>(state.range(0)));
  for (auto& job : jobs) {
    job.Id = 1;
    job.BootTime = "06:00:00";
    job.StopTime = "07:00:00";
  }
  payloads::JobEntry ahead;
  ahead.Id = 2;
  ahead.BootTime = "08:00:00";
  ahead.StopTime = "09:00:00";
  jobs.push_back(ahead);
  scheduler.ReplaceDay(jobs, {});
  for (auto _ : state) scheduler.NotifyJobDone();
  state.counters["time_requests_per_step"] =
      benchmark::Counter(static_cast<double>(timeRequests) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SchedulerStep)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

int main(int argc, char** argv) {
  // The step's INFO lines go to the log files in the terminal; here they would only flood the console.
  FLAGS_minloglevel = google::GLOG_ERROR;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
}
