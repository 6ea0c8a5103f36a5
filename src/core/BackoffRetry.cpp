/*
 * Start creates a shared BackoffRetry and dispatches its first Wait onto the loop. Each Wait arms
 * the timer, and the timer runs Try, which calls the attempt. A failure report or a thrown
 * exception schedules another Wait with the pause grown by NextPause. The shared_ptr captured by
 * the timer handler and by Done keeps the object alive between steps; after a success nothing arms
 * the timer again.
 */
#include "core/BackoffRetry.h"

#include <glog/logging.h>

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <exception>

namespace core {

void BackoffRetry::Start(boost::asio::io_context& io, Attempt attempt, std::chrono::milliseconds firstPause,
                         std::chrono::milliseconds longestPause) {
  // The constructor is private, which make_shared cannot reach, and shared_from_this needs the
  // object to be owned by a shared_ptr.
  std::shared_ptr<BackoffRetry> retry(new BackoffRetry(io, std::move(attempt), longestPause));
  boost::asio::dispatch(io, [retry, firstPause] { retry->Wait(firstPause); });
}

BackoffRetry::BackoffRetry(boost::asio::io_context& io, Attempt attempt, std::chrono::milliseconds longestPause)
    : m_attempt(std::move(attempt)), m_longestPause(longestPause), m_timer(io) {}

std::chrono::milliseconds BackoffRetry::NextPause(std::chrono::milliseconds pause, std::chrono::milliseconds longest) {
  // E.g. 5 s, then 7.5 s, then 11.25 s, and so on until the 60 s ceiling holds.
  return std::min(pause + pause / 2, longest);
}

void BackoffRetry::Wait(std::chrono::milliseconds pause) {
  LOG(INFO) << "服务器暂时无法连接，" << std::chrono::duration_cast<std::chrono::seconds>(pause).count() << "秒后重试";
  m_timer.expires_after(pause);
  m_timer.async_wait([self = shared_from_this(), pause](boost::system::error_code error) {
    // Any error, such as a cancelled timer, ends the retries without another attempt.
    if (!error) self->Try(pause);
  });
}

void BackoffRetry::Try(std::chrono::milliseconds pause) {
  // Computed once before the attempt, so the failure report and the exception path wait the same
  // length.
  const auto next = NextPause(pause, m_longestPause);
  try {
    m_attempt([self = shared_from_this(), next](bool succeeded) {
      if (!succeeded) self->Wait(next);
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "重试连接服务器异常:" << e.what();
    // An attempt that throws counts as a failure.
    Wait(next);
  }
}

}  // namespace core
