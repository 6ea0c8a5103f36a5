/*
 * Keeps an estimate of the server's present time: a read on the I/O loop asks the server, and Keep
 * stores the parsed reading with the steady-clock instant its server second began, both under
 * m_lock. ServerNow, from any thread, adds the whole steady seconds since then. A fresh reading
 * that differs from what the last one foretold by more than kServerClockStep is reported to the
 * corrected callback.
 */
#include "system/ServerTimeFeed.h"

#include <glog/logging.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <exception>

namespace sys {

namespace pt = boost::posix_time;

std::shared_ptr<ServerTimeFeed> ServerTimeFeed::Start(boost::asio::io_context& io, Reader serverTime,
                                                      std::chrono::milliseconds refresh, Corrected corrected) {
  std::shared_ptr<ServerTimeFeed> feed(new ServerTimeFeed(io, std::move(serverTime), refresh, std::move(corrected)));
  // Posted, so the first read runs on the loop after Start returns and the feed is already held.
  boost::asio::post(io, [feed] { feed->ReadThenWait(); });
  return feed;
}

ServerTimeFeed::ServerTimeFeed(boost::asio::io_context& io, Reader serverTime, std::chrono::milliseconds refresh,
                               Corrected corrected)
    : m_serverTime(std::move(serverTime)), m_refresh(refresh), m_corrected(std::move(corrected)), m_timer(io) {}

std::optional<pt::ptime> ServerTimeFeed::ServerNow() const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_reading) return std::nullopt;
  const auto elapsed = std::chrono::floor<std::chrono::seconds>(SteadyClock::now() - m_secondBegan);
  // Example: a reading of 12:00:00 whose second began 2.7 s ago gives floor 2, so 12:00:02.
  return *m_reading + pt::seconds(elapsed.count());
}

void ServerTimeFeed::ReadThenWait() {
  Read([self = shared_from_this()] {
    self->m_timer.expires_after(self->m_refresh);
    self->m_timer.async_wait([self](boost::system::error_code error) {
      // A cancelled timer ends the cycle; the next wait is armed only after an answer, so reads of
      // this cycle never overlap.
      if (!error) self->ReadThenWait();
    });
  });
}

void ServerTimeFeed::ReadNow(std::function<void()> then) {
  // A one-off read that does not re-arm the timer; the periodic cycle goes on independently.
  boost::asio::dispatch(m_timer.get_executor(),
                        [self = shared_from_this(), then = std::move(then)]() mutable { self->Read(std::move(then)); });
}

void ServerTimeFeed::Read(std::function<void()> then) {
  const auto askedSteady = SteadyClock::now();
  const auto askedSystem = std::chrono::system_clock::now();
  m_serverTime([self = shared_from_this(), askedSteady, askedSystem, then = std::move(then)](
                   tools::Outcome<std::string> answer) {
    self->Keep(answer, askedSteady, askedSystem);
    if (then) then();
  });
}

void ServerTimeFeed::Keep(const tools::Outcome<std::string>& answer, SteadyClock::time_point askedSteady,
                          std::chrono::system_clock::time_point askedSystem) {
  // Taken before the answer is checked or parsed, so parsing does not stretch the measured
  // exchange.
  const auto answeredSteady = SteadyClock::now();
  // A failed answer keeps the previous reading.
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
      // Example: a last reading of 12:00:00 and a second beginning 60.000 s later foretell
      // 12:01:00; a reading of 12:01:05 gives a shift of 5 s.
      shift = std::chrono::seconds((*reading - foretold).total_seconds());
    }
    m_reading = reading;
    m_secondBegan = secondBegan;
  }
  if (shift && std::chrono::abs(*shift) > kServerClockStep) {
    LOG(WARNING) << "服务器时间已校正:" << shift->count() << "秒";
    // Called outside the lock, so the callback may call ServerNow.
    if (m_corrected) m_corrected(*shift);
  }
}

}  // namespace sys
