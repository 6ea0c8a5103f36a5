#include "system/ServerTimeFeed.h"

#include <glog/logging.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <exception>

namespace sys {

namespace pt = boost::posix_time;

ServerTimeFeed::ServerTimeFeed(Reader serverTime, std::chrono::milliseconds refresh, Corrected corrected)
    : m_serverTime(std::move(serverTime)),
      m_refresh(refresh),
      m_corrected(std::move(corrected)),
      m_thread([this] { Run(); }) {}

ServerTimeFeed::~ServerTimeFeed() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

std::optional<std::string> ServerTimeFeed::ServerNow() const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_reading) return std::nullopt;
  const auto elapsed = std::chrono::floor<std::chrono::seconds>(SteadyClock::now() - m_secondBegan);
  std::string text = pt::to_iso_extended_string(*m_reading + pt::seconds(elapsed.count()));
  text[10] = ' ';
  return text;
}

void ServerTimeFeed::Run() {
  std::unique_lock<std::mutex> guard(m_lock);
  while (!m_stopping) {
    guard.unlock();
    ReadNow();
    guard.lock();
    m_wake.wait_for(guard, m_refresh, [this] { return m_stopping; });
  }
}

void ServerTimeFeed::ReadNow() {
  const auto askedSteady = SteadyClock::now();
  const auto askedSystem = std::chrono::system_clock::now();
  const auto answer = m_serverTime();
  const auto answeredSteady = SteadyClock::now();
  if (!answer) return;
  std::optional<pt::ptime> reading;
  try {
    // Whole seconds, as the server writes them.
    reading = pt::time_from_string(answer->substr(0, 19));
  } catch (const std::exception&) {
    LOG(ERROR) << "服务器时间格式错误:" << answer->substr(0, 64);
    return;
  }
  // The server tells whole seconds. Both clocks are taken to tick together (both
  // set by NTP): the server's second of the reading began when the local second
  // around the middle of the exchange did, so a wait of whole server seconds
  // ends on the second, not up to one second late.
  const auto middleSteady = askedSteady + (answeredSteady - askedSteady) / 2;
  const auto middleSystem = askedSystem + (answeredSteady - askedSteady) / 2;
  const auto intoSecond = middleSystem - std::chrono::floor<std::chrono::seconds>(middleSystem);
  const auto secondBegan = middleSteady - std::chrono::duration_cast<SteadyClock::duration>(intoSecond);
  std::optional<std::chrono::seconds> shift;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_reading) {
      const auto foretold =
          *m_reading + pt::milliseconds(std::chrono::round<std::chrono::milliseconds>(secondBegan - m_secondBegan).count());
      shift = std::chrono::seconds((*reading - foretold).total_seconds());
    }
    m_reading = reading;
    m_secondBegan = secondBegan;
  }
  if (shift && std::chrono::abs(*shift) > kServerClockStep) {
    LOG(WARNING) << "服务器时间已校正:" << shift->count() << "秒";
    if (m_corrected) m_corrected(*shift);
  }
}

}  // namespace sys
