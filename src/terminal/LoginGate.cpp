/*
 * Report sends each body at once after login, or else queues it and drops the oldest at the cap.
 * LoginAnswered logs the drop count once, then sends the queue in order.
 */
#include "terminal/LoginGate.h"

#include <glog/logging.h>

namespace terminal {

void LoginGate::LoginAnswered() {
  m_loggedIn = true;
  if (m_dropped > 0) LOG(WARNING) << "登录前的状态更新过多，最早的" << m_dropped << "条未发送";
  m_dropped = 0;
  for (const std::string& body : m_held) m_send(body);
  m_held.clear();
}

void LoginGate::Report(const std::string& body) {
  if (m_loggedIn) {
    m_send(body);
    return;
  }
  if (m_held.size() == kMaxHeldReports) {
    m_held.pop_front();
    ++m_dropped;
  }
  m_held.push_back(body);
}

}  // namespace terminal
