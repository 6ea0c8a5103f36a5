#pragma once
// What the terminal reports waits for the login of the connection it goes on:
// the server knows a terminal by its login. Reports made before it are held in
// order, at most kMaxHeldReports (the oldest dropped, said once), and sent as
// soon as the login is answered. Rules' thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace terminal {

// Pages report each file they show: an outage of hours must not grow without end.
inline constexpr size_t kMaxHeldReports = 256;

class LoginGate {
 public:
  using Send = std::function<void(const std::string& body)>;

  explicit LoginGate(Send send) : m_send(std::move(send)) {}

  // A new connection, or none: nothing is logged in on it yet.
  void ConnectionChanged() { m_loggedIn = false; }
  // The login's reply came: what was held goes first, in order.
  void LoginAnswered();
  bool LoggedIn() const { return m_loggedIn; }
  // Sent now when logged in, else held.
  void Report(const std::string& body);

 private:
  const Send m_send;
  bool m_loggedIn = false;
  std::deque<std::string> m_held;
  size_t m_dropped = 0;
};

}  // namespace terminal
