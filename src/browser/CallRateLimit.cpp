/*
 * Token bucket per limiter: each Allow refills tokens for the time since the last call, spends one
 * per allowed call, and counts drops per minute, logging their total when a later call opens a new
 * minute.
 */
#include "browser/CallRateLimit.h"

#include <glog/logging.h>

#include <algorithm>

namespace browser {

CallRateLimit::CallRateLimit(Clock clock)
    : m_clock(std::move(clock)), m_refilled(m_clock()), m_minuteBegan(m_refilled) {}

bool CallRateLimit::Allow(const std::string& pane) {
  const auto now = m_clock();
  if (now - m_minuteBegan >= std::chrono::minutes(1)) {
    if (m_dropped > 0) LOG(WARNING) << "过去一分钟忽略页面调用" << m_dropped << "次:" << pane;
    m_dropped = 0;
    m_minuteBegan = now;
  }
  const std::chrono::duration<double> passed = now - m_refilled;
  // E.g. 0.3 s after the last call with 2 tokens left: 2 + 0.3 × 10 = 5 tokens, never above 50.
  m_tokens = std::min(kPageCallBurst, m_tokens + passed.count() * kPageCallsPerSecond);
  m_refilled = now;
  if (m_tokens >= 1) {
    m_tokens -= 1;
    return true;
  }
  // Only the first drop in a minute logs; later ones are just counted.
  if (m_dropped++ == 0) LOG(WARNING) << "页面调用过于频繁，超出部分将被忽略:" << pane;
  return false;
}

}  // namespace browser
