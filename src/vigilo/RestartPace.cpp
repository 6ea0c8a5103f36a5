/*
 * Each pass calls MayStart or Running, and Started after a successful start. Started arms a watch,
 * and the next MayStart judges whether that terminal's exit was quick.
 */
#include "vigilo/RestartPace.h"

#include <glog/logging.h>

#include <algorithm>

namespace vigilo {

RestartPace::RestartPace(Clock clock) : m_clock(std::move(clock)) {}

bool RestartPace::MayStart() {
  const auto now = m_clock();
  if (m_watching) {
    m_watching = false;
    if (now - m_startedAt < kQuickExit) {
      // Waits after successive quick exits go 10, 20, 40, 80 and 160 seconds, then stay at
      // min(320, 300) = 300.
      m_wait = m_wait.count() == 0 ? kFirstRestartWait : std::min(m_wait * 2, kLongestRestartWait);
      m_notBefore = now + m_wait;
      LOG(INFO) << "终端启动后很快退出，" << m_wait.count() << "秒后再启动";
    } else {
      m_wait = std::chrono::seconds(0);
    }
  }
  return now >= m_notBefore;
}

void RestartPace::Started() {
  m_watching = true;
  m_startedAt = m_clock();
}

void RestartPace::Running() {
  if (m_watching && m_clock() - m_startedAt >= kQuickExit) m_wait = std::chrono::seconds(0);
}

}  // namespace vigilo
