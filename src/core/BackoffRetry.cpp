#include "core/BackoffRetry.h"

#include <glog/logging.h>

#include <algorithm>

namespace core {

BackoffRetry::BackoffRetry(std::function<bool()> attempt, std::chrono::milliseconds firstPause,
                           std::chrono::milliseconds longestPause)
    : m_attempt(std::move(attempt)), m_thread([this, firstPause, longestPause] { Run(firstPause, longestPause); }) {}

BackoffRetry::~BackoffRetry() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

std::chrono::milliseconds BackoffRetry::NextPause(std::chrono::milliseconds pause, std::chrono::milliseconds longest) {
  return std::min(pause + pause / 2, longest);
}

void BackoffRetry::Run(std::chrono::milliseconds firstPause, std::chrono::milliseconds longestPause) {
  for (auto pause = firstPause;; pause = NextPause(pause, longestPause)) {
    LOG(INFO) << "服务器暂时无法连接，" << std::chrono::duration_cast<std::chrono::seconds>(pause).count()
              << "秒后重试";
    {
      std::unique_lock<std::mutex> guard(m_lock);
      if (m_changed.wait_for(guard, pause, [this] { return m_ending; })) return;
    }
    try {
      if (m_attempt()) return;
    } catch (const std::exception& e) {
      LOG(ERROR) << "重试连接服务器异常:" << e.what();
    }
  }
}

}  // namespace core
