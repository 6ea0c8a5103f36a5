#pragma once
// The top bar's worker: it asks the weather over HTTP, so that the main thread
// never waits on the network.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace form {

class WeatherFeed {
 public:
  // `updateWeather` asks the weather and shows it; it may block.
  explicit WeatherFeed(std::function<void()> updateWeather);
  // Waits for a request in progress (the HTTP time limit, or the abandon at process end).
  ~WeatherFeed();

  WeatherFeed(const WeatherFeed&) = delete;
  WeatherFeed& operator=(const WeatherFeed&) = delete;

  // From any thread: the weather is asked on the worker.
  void AskWeather();

 private:
  void Run();

  const std::function<void()> m_updateWeather;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stopping = false;
  bool m_weatherAsked = false;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace form
