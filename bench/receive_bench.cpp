// The whole receive path: packets written by a loopback server, read by the
// terminal's TcpClient, decoded and handed to the application's dispatcher, with
// the terminal's logging to files on (five INFO lines per message, each flushed).
// Messages per second for 13/3055-sized bodies; two other ways of handling the
// INFO lines show what the log file costs.

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "core/GlobalApp.h"
#include "shell/Logging.h"
#include "socket/MessageIds.h"
#include "socket/Packet.h"
#include "socket/TcpClient.h"
#include "tools/IoLoop.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr int kBatch = 1000;

enum InfoLines : int64_t {
  kFormattedNotWritten = 0,
  kWrittenEachFlushed = 1,  // the terminal's setting
  kWrittenHeldUpToASecond = 2,
};

// A stop report with its file states, as the terminal sends them.
const std::string kReportBody =
    R"({"BCID":"5","BCName":"早间通知","ClientID":12,"EndTime":"2026-12-12 08:30:00",)"
    R"("FileName":"一号教学楼/早间通知/背景音乐.mp3","ID":7,"PLevel":3,)"
    R"("StartTime":"2026-12-12 08:00:00","State":1,"Type":3})";

std::string EncodedBatch() {
  net::Packet packet;
  net::WrapperPacket(packet, net::kBusiness, net::kStatusReport, 1, kReportBody);
  packet.Encode();
  std::string batch;
  for (int i = 0; i < kBatch; ++i) batch += packet.data;
  return batch;
}

class Counter {
 public:
  void Add() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (++m_count == m_target) m_reached.notify_one();
  }
  void WaitFor(int64_t target) {
    std::unique_lock<std::mutex> guard(m_lock);
    m_target = target;
    m_reached.wait(guard, [&] { return m_count >= m_target; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_reached;
  int64_t m_count = 0;
  int64_t m_target = -1;
};

// A program folder with a broadcasting terminal's settings, so every business
// message goes the whole way through the dispatcher.
std::filesystem::path MakeProgramFolder() {
  const auto folder = std::filesystem::temp_directory_path() / ("vireo-receive-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "basic.ini") << "[Version]\ntype=22\n";
  return folder;
}

void BM_ReceivePath(benchmark::State& state) {
  const auto folder = MakeProgramFolder();
  {
    core::GlobalApp app(folder.string() + "/");
    shell::StartTerminalLogging(app.WorkDirs());
    if (state.range(0) == kFormattedNotWritten) FLAGS_minloglevel = google::GLOG_ERROR;
    // The library's own buffering: INFO lines reach the file when its buffer is
    // full or when a line comes a second after the last flush.
    if (state.range(0) == kWrittenHeldUpToASecond) FLAGS_logbufsecs = 1;

    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    Counter received;
    tools::IoLoop loop;
    auto client = net::TcpClient::Create(loop.Context(), {});
    client->InstallMessageProcessor([&](const net::Packet& packet) {
      app.TcpMessageProcessor(packet);
      received.Add();
    });
    client->do_connect("127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()));
    tcp::socket server(io);
    acceptor.accept(server);

    const std::string batch = EncodedBatch();
    int64_t sent = 0;
    for (auto _ : state) {
      asio::write(server, asio::buffer(batch));
      sent += kBatch;
      received.WaitFor(sent);
    }
    state.SetItemsProcessed(sent);
    state.counters["body_bytes"] = static_cast<double>(kReportBody.size());
    client->End();
    loop.Stop();
    shell::StopLogging();
    app.Shutdown();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReceivePath)
    ->ArgName("info_lines")
    ->Arg(kWrittenEachFlushed)
    ->Arg(kWrittenHeldUpToASecond)
    ->Arg(kFormattedNotWritten)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
