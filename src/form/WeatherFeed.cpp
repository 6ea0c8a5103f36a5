/*
 * Runs a worker thread that sleeps until AskWeather or the destructor wakes it. Each wake with a
 * pending ask runs updateWeather once, outside the lock, so several asks made during one run fold
 * into a single further run.
 */
#include "form/WeatherFeed.h"

#include <utility>

#include "ui/MainLoop.h"

namespace form {

WeatherFeed::WeatherFeed(std::function<void()> updateWeather)
    : m_updateWeather(std::move(updateWeather)), m_thread([this] { Run(); }) {}

WeatherFeed::~WeatherFeed() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void WeatherFeed::AskWeather() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_weatherAsked = true;
  }
  m_wake.notify_all();
}

void WeatherFeed::Run() {
  std::unique_lock<std::mutex> guard(m_lock);
  while (true) {
    m_wake.wait(guard, [this] { return m_stopping || m_weatherAsked; });
    // Stopping is checked first, so an ask still pending at destruction is dropped.
    if (m_stopping) return;
    m_weatherAsked = false;
    guard.unlock();
    ui::RunCatching("WeatherFeed", m_updateWeather);
    guard.lock();
  }
}

}  // namespace form
