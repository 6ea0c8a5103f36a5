/*
 * Starts a worker thread in the constructor that loops until the destructor sets m_stopping and
 * joins it. Each pass reads the server time, fetches the weather if AskWeather asked for it, then
 * sleeps for m_refresh or until woken. ServerNow reads m_reading and m_readAt under the same lock.
 */
#include "form/TopBarFeed.h"

#include <glog/logging.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <exception>

#include "ui/MainLoop.h"

namespace form {

namespace pt = boost::posix_time;

TopBarFeed::TopBarFeed(Sources sources, std::chrono::milliseconds refresh)
    : m_sources(std::move(sources)), m_refresh(refresh), m_thread([this] { Run(); }) {}

TopBarFeed::~TopBarFeed() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

std::optional<std::string> TopBarFeed::ServerNow() const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_reading) return std::nullopt;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - m_readAt);
  // The reading is whole seconds and elapsed is truncated to whole seconds, so the ISO text has no
  // fraction. For example, a reading of 08:07:00 taken 12.7 s ago gives 08:07:12.
  std::string text = pt::to_iso_extended_string(*m_reading + pt::seconds(elapsed.count()));
  // Replaces the ISO 'T' separator at index 10 with a space.
  text[10] = ' ';
  return text;
}

void TopBarFeed::AskWeather() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_weatherAsked = true;
  }
  m_wake.notify_all();
}

void TopBarFeed::Run() {
  std::unique_lock<std::mutex> guard(m_lock);
  while (!m_stopping) {
    // Clears the request, so one ask gives one weather update; an ask that arrives during the
    // update makes the wait below return at once.
    const bool weather = std::exchange(m_weatherAsked, false);
    // The network calls run unlocked, so ServerNow and AskWeather never wait on them.
    guard.unlock();
    ui::RunCatching("TopBarFeed", [&] {
      ReadServerTime();
      if (weather) m_sources.updateWeather();
    });
    guard.lock();
    m_wake.wait_for(guard, m_refresh, [this] { return m_stopping || m_weatherAsked; });
  }
}

void TopBarFeed::ReadServerTime() {
  std::optional<pt::ptime> reading;
  const std::string answer = m_sources.serverTime();
  // Taken after the answer arrives, so the advance counts from the answer and not from the
  // request.
  const auto answeredAt = SteadyClock::now();
  try {
    // Whole seconds, as the server writes them.
    if (!answer.empty()) reading = pt::time_from_string(answer.substr(0, 19));
  } catch (const std::exception&) {
    LOG(ERROR) << "服务器时间格式错误:" << answer.substr(0, 64);
  }
  // An empty or unparsable answer stores nothing, so ServerNow returns no value until a later read
  // succeeds.
  std::lock_guard<std::mutex> guard(m_lock);
  m_reading = reading;
  m_readAt = answeredAt;
}

}  // namespace form
